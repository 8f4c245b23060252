/*
 * Arranges the children of each registered layout in a row, column or grid, and hides those that
 * belong to another page. Layouts register themselves on waking, and UpdateLayouts then places
 * those that are on. Placing first hashes everything the result depends on and stops if the hash
 * matches the stored one, so running it several times a frame costs little. Counting, hashing and
 * placing share one test for what fills a slot, which keeps their numbering in step.
 */
#include <algorithm>
#include <cassert>
#include <cstdint>

#include "engine/ui/Ui.h"
#include "engine/ui/detail/UiTree.h"

namespace {

// FNV-1a over the values a placement is made from: a change anywhere changes the signature.
class Signature {
public:
    void Add(const void* bytes, std::size_t count) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        // The hash depends on order, so swapping two values changes it as well; the unsigned
        // multiply simply wraps.
        for (std::size_t i = 0; i < count; ++i) hash_ = (hash_ ^ p[i]) * 1099511628211ull;
    }
    void Add(float value) { Add(&value, sizeof value); }
    void Add(int value) { Add(&value, sizeof value); }
    void Add(glm::vec2 value) {
        Add(value.x);
        Add(value.y);
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

// The child is one of the layout's slots.
UiRect* SlotRect(const GameObject& child) {
    // A child that fails here takes no slot, and later siblings move up. Being paged out is not
    // tested, as hidden children must still count towards the pages.
    if (!child.activeSelf() || child.isDestroyed()) return nullptr;
    UiRect* rect = detail::FindUiParts(child).rect;
    return rect != nullptr && rect->enabled() ? rect : nullptr;
}

// Child positions are left out, so a child moved by other code stays there until one of these
// inputs changes.
std::uint64_t SignatureOf(const UiLayout& layout, glm::vec2 rectSize) {
    Signature s;
    s.Add(static_cast<int>(layout.type));
    s.Add(layout.cellSize);
    s.Add(layout.spacing);
    s.Add(layout.columns);
    s.Add(layout.padding.left);
    s.Add(layout.padding.right);
    s.Add(layout.padding.top);
    s.Add(layout.padding.bottom);
    s.Add(layout.alignment);
    s.Add(layout.pageSize);
    s.Add(layout.page);
    s.Add(rectSize);
    for (const Transform* child : layout.transform().children()) {
        const UiRect* rect = SlotRect(child->gameObject());
        if (rect == nullptr) continue;
        // Catches reordered or replaced children even when their rects are identical.
        s.Add(child->gameObject().id());
        s.Add(rect->anchor);
        s.Add(rect->pivot);
        s.Add(rect->size);
    }
    return s.value();
}

}  // namespace

void UiLayout::Awake() { scene().Service<UiSystem>().Register(*this); }

int UiLayout::slotCount() const {
    int count = 0;
    for (const Transform* child : transform().children()) {
        if (SlotRect(child->gameObject()) != nullptr) ++count;
    }
    return count;
}

int UiLayout::pageCount() const {
    if (pageSize <= 0) return 1;
    // Rounds up: 10 slots at 4 a page give (10 + 3) / 4 = 3. An empty layout still has one page,
    // which keeps the clamp in Place valid.
    return std::max(1, (slotCount() + pageSize - 1) / pageSize);
}

void UiSystem::UpdateLayouts() {
    // Placing writes only local positions, which no layout reads: the order does not matter.
    for (const Ref<UiLayout>& ref : layouts_) {
        UiLayout* layout = ref.Get();
        if (detail::IsOn(layout) && !layout->gameObject().isDestroyed()) Place(*layout);
    }
}

void UiSystem::Place(UiLayout& layout) {
    assert((layout.type != UiLayoutType::Grid || layout.columns >= 1) && "a grid has at least one column");
    const glm::vec2 rectSize = detail::FrameOf(layout.gameObject(), detail::ScreenFrame(*this)).size;
    // Written back before hashing, so page 5 of 3 becomes 2 and the signature holds the page
    // really shown.
    layout.page = std::clamp(layout.page, 0, layout.pageCount() - 1);
    const std::uint64_t signature = SignatureOf(layout, rectSize);
    if (layout.placed_ && layout.placedSignature_ == signature) return;
    layout.placed_ = true;
    layout.placedSignature_ = signature;

    const int total = layout.slotCount();
    // Without paging, one page holds every slot and firstSlot is 0.
    const int pageSize = layout.pageSize > 0 ? layout.pageSize : std::max(total, 1);
    const int firstSlot = layout.page * pageSize;
    for (Transform* child : layout.transform().children()) {
        // Cleared on non-slots too, or a rect disabled while paged out would keep the flag.
        if (UiRect* rect = detail::FindUiParts(child->gameObject()).rect) rect->pagedOut_ = false;
    }
    // With several pages, the block of a full page, so the last one does not shift when short.
    const int count = layout.pageSize > 0 && total > pageSize ? pageSize : total;
    // Zero slots would make a grid's columnCount 0 and divide by it below.
    if (count == 0) return;

    int columnCount = 1;
    int rowCount = 1;
    switch (layout.type) {
        case UiLayoutType::Row: columnCount = count; break;
        case UiLayoutType::Column: rowCount = count; break;
        case UiLayoutType::Grid:
            columnCount = std::min(std::max(layout.columns, 1), count);
            rowCount = (count + columnCount - 1) / columnCount;
            break;
    }
    const glm::vec2 cell = layout.cellSize;
    const glm::vec2 step = cell + layout.spacing;
    // The last cell has no gap after it: 3 cells of 100 spaced by 10 take 3 * 110 - 10 = 320.
    const glm::vec2 blockSize = glm::vec2(static_cast<float>(columnCount), static_cast<float>(rowCount)) * step -
                                layout.spacing;
    const glm::vec2 paddedMin{layout.padding.left, layout.padding.bottom};
    const glm::vec2 paddedSize = rectSize - paddedMin - glm::vec2(layout.padding.right, layout.padding.top);
    // Alignment shares out the spare room: 400 padded minus 320 leaves 80, so 0.5 starts the block
    // 40 in.
    const glm::vec2 blockMin = paddedMin + (paddedSize - blockSize) * layout.alignment;
    const float blockTop = blockMin.y + blockSize.y;

    int index = 0;
    for (Transform* child : layout.transform().children()) {
        UiRect* rect = SlotRect(child->gameObject());
        if (rect == nullptr) continue;
        // The index also counts slots on other pages; with 4 a page, index 4 is slot 0 of page 1.
        const int slot = index++ - firstSlot;
        if (slot < 0 || slot >= pageSize) {
            rect->pagedOut_ = true;
            continue;
        }
        const int column = slot % columnCount;
        const int row = slot / columnCount;
        const glm::vec2 cellCenter{blockMin.x + static_cast<float>(column) * step.x + cell.x * 0.5f,
                                   blockTop - static_cast<float>(row) * step.y - cell.y * 0.5f};
        // The child's own rect centred on the cell: where its pivot goes, less its anchor point.
        const glm::vec2 pivotPoint = cellCenter + (rect->pivot - 0.5f) * rect->size;
        // For a cell centre at 100, width 40, pivot 0 and anchor 0.5 in a 400 rect: 80 - 200 =
        // -120.
        const glm::vec2 offset = pivotPoint - rect->anchor * rectSize;
        child->SetLocalPosition({offset.x, offset.y, child->localPosition().z});
    }
}
