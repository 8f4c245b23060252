#pragma once
// InlineFunction — a callable kept inside the object itself, for callbacks made during play.
//
//   InlineFunction<void()> done = [target, delay] { ... };   // no heap: the captures fit
//   if (done) done();
//
// It holds any copyable callable (lambda, function pointer, functor) of up to CapacityBytes
// (32 by default: four Refs, or a couple of Refs and numbers). std::function keeps only 16
// bytes in place, and a lambda that captures a Ref (not trivially copyable) never fits there,
// so each such callback made in a frame would cost a heap allocation. A larger callable still
// works: it goes to the heap, as std::function would put it.
//
// Like std::function: copyable, empty when default-made or made from nullptr (or from an empty
// std::function or a null function pointer), and calling an empty one is a programmer error.
#include <cassert>
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

template <class Signature, std::size_t CapacityBytes = 32>
class InlineFunction;

template <class Result, class... Args, std::size_t CapacityBytes>
class InlineFunction<Result(Args...), CapacityBytes> {
public:
    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}  // NOLINT: implicit, as std::function

    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<Result, D&, Args...>>>
    InlineFunction(F&& callable) {  // NOLINT: implicit, so a lambda is passed straight in
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || IsStdFunction<D>::value) {
            if (!callable) return;
        }
        if constexpr (FitsInside<D>()) {
            ::new (static_cast<void*>(buffer_)) D(std::forward<F>(callable));
            ops_ = &InsideOps<D>;
        } else {
            ::new (static_cast<void*>(buffer_)) D*(new D(std::forward<F>(callable)));
            ops_ = &OnHeapOps<D>;
        }
    }

    InlineFunction(const InlineFunction& other) : ops_(other.ops_) {  // NOLINT: buffer_ filled by copy
        if (ops_ != nullptr) ops_->copy(buffer_, other.buffer_);
    }
    InlineFunction(InlineFunction&& other) noexcept : ops_(other.ops_) {
        if (ops_ != nullptr) {
            ops_->move(buffer_, other.buffer_);
            other.ops_ = nullptr;
        }
    }
    InlineFunction& operator=(const InlineFunction& other) {
        if (this != &other) {
            InlineFunction copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            if (other.ops_ != nullptr) {
                other.ops_->move(buffer_, other.buffer_);
                ops_ = std::exchange(other.ops_, nullptr);
            }
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    ~InlineFunction() { Reset(); }

    explicit operator bool() const { return ops_ != nullptr; }

    Result operator()(Args... args) const {
        assert(ops_ != nullptr && "calling an empty InlineFunction");
        return ops_->invoke(const_cast<unsigned char*>(buffer_), std::forward<Args>(args)...);
    }

    // True when a callable of type F is kept inside, without the heap.
    template <class F>
    static constexpr bool FitsInside() {
        // NOTE: not only nothrow-movable callables: Ref's copy is not marked noexcept, yet
        // nothing in the engine throws. A move that did throw would end the program.
        return sizeof(F) <= CapacityBytes && alignof(F) <= Alignment;
    }

private:
    struct Ops {
        Result (*invoke)(void* storage, Args&&... args);
        void (*copy)(void* to, const void* from);
        void (*move)(void* to, void* from);  // leaves `from` destroyed
        void (*destroy)(void* storage);
    };

    template <class T>
    struct IsStdFunction : std::false_type {};
    template <class S>
    struct IsStdFunction<std::function<S>> : std::true_type {};

    template <class D>
    static constexpr Ops InsideOps = {
        [](void* s, Args&&... args) -> Result { return std::invoke(*static_cast<D*>(s), std::forward<Args>(args)...); },
        [](void* to, const void* from) { ::new (to) D(*static_cast<const D*>(from)); },
        [](void* to, void* from) {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* s) { static_cast<D*>(s)->~D(); },
    };

    template <class D>
    static constexpr Ops OnHeapOps = {
        [](void* s, Args&&... args) -> Result { return std::invoke(**static_cast<D**>(s), std::forward<Args>(args)...); },
        [](void* to, const void* from) { ::new (to) D*(new D(**static_cast<D* const*>(from))); },
        [](void* to, void* from) { ::new (to) D*(*static_cast<D**>(from)); },
        [](void* s) { delete *static_cast<D**>(s); },
    };

    void Reset() {
        if (ops_ != nullptr) {
            ops_->destroy(buffer_);
            ops_ = nullptr;
        }
    }

    // Pointers, Refs and floats: what callbacks capture. Anything aligned wider goes to the heap.
    static constexpr std::size_t Alignment = alignof(void*);

    // NOTE: ops_ first: testing for emptiness then reads the same cache line as the captures.
    const Ops* ops_ = nullptr;
    alignas(Alignment) unsigned char buffer_[CapacityBytes < sizeof(void*) ? sizeof(void*) : CapacityBytes];
};
