#pragma once
// Ui — the screen overlay: rectangles placed in their parents, texts, images, buttons and
// layouts, designed at a reference resolution and scaled to the real screen.
//
//   // the overlay: a root object with a canvas, every element a scene object below it
//   GameObject& overlay = scene.CreateObject("Overlay");
//   overlay.AddComponent<UiCanvas>();
//   GameObject& counter = scene.CreateObject("Counter", &overlay);
//   UiRect& counterRect = counter.AddComponent<UiRect>();
//   counterRect.anchor = {1, 1};                        // the top-right corner of the screen...
//   counterRect.pivot = {1, 1};                         // ...holds the counter's top-right corner
//   counterRect.size = {320, 110};                      // reference pixels
//   counter.transform().SetLocalPosition({-40, -40, 0}); // 40 reference pixels in from the corner
//   counter.AddComponent<UiImage>().cornerRadiusPixels = 24;
//   counter.AddComponent<UiText>().text = "0";
//
//   // a button: a press and a release on it, both inside
//   UiButton& ok = okObject.AddComponent<UiButton>();
//   ok.AddListener([this] { Confirm(); });
//
//   // a row of cards, cloned at run time and placed by the layout
//   UiLayout& row = cardRow.AddComponent<UiLayout>();
//   row.type = UiLayoutType::Row;
//   row.cellSize = {240, 320};
//   row.spacing = {24, 0};
//   scene.Clone(cardTemplate, &cardRow);
//
//   // the game and the renderer
//   UiSystem& ui = scene.Service<UiSystem>();
//   if (input.pointerPressed() && !ui.pressBeganOnUi()) StartDrag(input.pointerPixels());
//   ui.SetScreenPosition(popupRect, glm::vec2(camera.WorldToScreenPoint(target.position())));
//   ui.CollectDrawList(items);                          // back to front, in screen pixels
//
// Contents, top to bottom:
//   UiPixelRect               a rectangle in screen pixels
//   UiCanvas                  the root of an overlay
//   UiRect                    an element: anchor, size, pivot, blocksPointer
//   UiTextAlignment, UiTextFit, UiTextMeasure, UiText   text in its element's rect
//   UiImage                   a filled, maybe rounded, maybe sprite-textured rectangle
//   UiButton                  clicks, listeners, tints
//   UiLayoutType, UiPadding, UiLayout   rows, columns and grids of children
//   UiDrawKind, UiDrawItem    what the renderer draws
//   UiSystem                  the scene's UI service: scale, rects, hit tests, clicks, draw list
//
// Units and scale:
//   - Screen pixels have their origin at the bottom-left, y up, as Input reports them.
//   - Everything an element says about itself (size, offsets, font size, corner radius, layout
//     cells) is in reference pixels. One reference pixel is scaleFactor() screen pixels, with
//     scaleFactor = min(screenWidth / referenceWidth, screenHeight / referenceHeight): the whole
//     reference area always fits on the screen, never cropped.
//   - The canvas rect is the whole screen. On a screen of another shape it is therefore wider or
//     taller than the reference size (measured in reference pixels): an element anchored at the
//     centre stays in a reference-sized area centred on the screen, one anchored to an edge or a
//     corner (the HUD counters) stays on that edge of the real screen.
//   - Reference coordinates (ReferenceToScreen, ScreenToReference) start at the screen's
//     bottom-left corner too: reference = screen / scaleFactor.
//   - The safe area is the screen less the platform's safe-area insets (Input::
//     SetSafeAreaInsets: a notch, rounded corners). A top element with insideSafeArea set hangs
//     in it instead of the whole screen; safeAreaRect() tells game code where it is.
//
// Placement (the rules tests rely on):
//   - An element's anchor is a point of its parent's rect, 0..1 ((0, 0) bottom-left, (1, 1)
//     top-right); its pivot a point of its own rect. The element's Transform holds the rest, so
//     tweens animate elements like any object: localPosition.x / .y is the pivot's offset from
//     the anchor point in the parent's reference pixels, localScale.x / .y scales the element and
//     everything below it about the pivot. localPosition.z is ignored.
//   - A turn about z (the transform's rotation as seen on the screen) turns the element and
//     everything below it about its pivot when drawn: each image's rect moves round it and its
//     picture turns by the summed angle (UiDrawItem::rotationDegrees). Texts move but stay upright.
//     Placement, layouts and hit tests ignore turns.
//   - A parent's scale applies to everything below it, offsets included. A negative scale
//     mirrors; a zero scale leaves the element (and what is below it) without area.
//   - The parent of a top element is the canvas (the screen). An object below the canvas with no
//     UiRect is a plain group: it passes its parent's rect on unchanged (its own transform is
//     ignored) and draws nothing. The canvas object's own transform is ignored too.
//
// Visibility: an element takes part (is drawn, is hit, is placed by a layout) while its object is
// active in the hierarchy under an active canvas, its UiRect is enabled and its layout does not
// show another page (UiLayout::pageSize); a disabled UiRect
// hides its element and everything below it. A disabled UiText, UiImage or UiButton just does
// not draw or act. An object on its way out (scene.Destroy) leaves the overlay at once. A canvas
// inside another canvas's tree is its own overlay, drawn in its own turn.
//
// Drawing order: canvases in the order they woke, each tree in hierarchy order, depth first:
// an element's image, then its text, then its children; later siblings above earlier ones.
// Hit tests use the same order: the topmost element is the one drawn last.
//
// The pointer (frame step 3, before Update):
//   - A click is a press and a release on the same interactable button, both inside it. A press
//     that starts elsewhere and ends on the button is no click; a press that slides off and comes
//     back before the release still clicks.
//   - A press belongs to the topmost element that blocks the pointer there, and from it to the
//     nearest enabled UiButton on that object or above it (an icon on a button presses the
//     button). Elements that block: an enabled UiRect with blocksPointer set (default) whose
//     object has an enabled UiImage or UiButton. A text-only element and a bare rect never
//     block; blocksPointer = false lets presses through an image or button.
//   - Listeners run inside the UI step, one after another; they may do anything: deactivate or
//     destroy their button, open panels, clone cards, add or remove listeners.
//
// Layouts are placed in the UI step, before the pointer is read and again after the clicks, and
// by CollectDrawList, so a card cloned in Update is drawn in its slot in the same frame.
//
// Costs: steady frames do not allocate. The service keeps its canvases and layouts in lists
// made with room to spare; CollectDrawList reuses the caller's vector; hit tests walk the trees
// without building anything.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Core.h"
#include "engine/core/InlineFunction.h"
#include "engine/input/Input.h"

class UiSystem;

// ---- UiPixelRect --------------------------------------------------------------------------------

// A rectangle in screen pixels (origin bottom-left): min is the bottom-left corner, max the
// top-right one; min <= max always.
struct UiPixelRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 size() const { return max - min; }             // width, height
    glm::vec2 center() const { return (min + max) * 0.5f; }  // middle point
    // Inside, counting the left and bottom edges but not the right and top ones, so a point on
    // the edge between two neighbours hits exactly one; an empty rect contains nothing.
    bool Contains(glm::vec2 point) const {
        return point.x >= min.x && point.x < max.x && point.y >= min.y && point.y < max.y;
    }
};

// ---- UiCanvas -----------------------------------------------------------------------------------

// Marks the root object of an overlay; its rect is the whole screen. Joins the UI service when
// it wakes. Overlays draw in ascending sortOrder (the highest on top, and hit first); equal
// orders keep their wake order. The order is read at each frame's UI step and each draw list.
class UiCanvas final : public Component {
public:
    int sortOrder = 0;

    void Awake() override;
};

// ---- UiRect -------------------------------------------------------------------------------------

// Makes its object an element of the overlay. The placement lives in the object's Transform
// (see "Placement" above).
class UiRect final : public Component {
public:
    glm::vec2 anchor{0.5f};     // point of the parent's rect the element hangs from, 0..1
    glm::vec2 size{100.0f};     // reference pixels, before any scale
    glm::vec2 pivot{0.5f};      // point of its own rect placed at anchor + offset, 0..1
    bool blocksPointer = true;  // stops presses where it has an image or a button
    // A top element (its parent the canvas) hangs in the screen's safe area instead of the
    // whole screen: its anchor and offset are measured from the safe area's edges, clear of a
    // notch or rounded corners. Ignored below the top.
    bool insideSafeArea = false;

    // Its layout shows another page (UiLayout::pageSize): it is neither drawn nor hit.
    bool isPagedOut() const { return pagedOut_; }

private:
    friend class UiSystem;
    bool pagedOut_ = false;  // its layout shows another page: not drawn, not hit
};

// ---- UiText -------------------------------------------------------------------------------------

// Where a line of text sits across its rect; vertically it is centred.
enum class UiTextAlignment : std::uint8_t {
    Left,
    Center,
    Right
};

// How a text meets its rect when it is too big for it.
enum class UiTextFit : std::uint8_t {
    Overflow,  // drawn at its size and may run out of the rect (nothing is clipped)
    Shrink,    // drawn smaller until it fits, never larger than its size
    Wrap,      // broken into lines at spaces to the rect's width, and shrunk if still too big
};

// Measures text at a font size: the widest line and the lines' total height, in pixels ('\n'
// starts a line). The renderer's font provides the real one (see UiSystem::SetTextMeasure).
using UiTextMeasure = glm::vec2 (*)(std::string_view text, float fontSizePixels);

// Text drawn in its element's rect. Never blocks the pointer on its own. With fit Shrink or Wrap
// it always lies inside the rect, however long the name or number grows.
class UiText final : public Component {
public:
    std::string text;                                     // what is written; empty draws nothing
    float fontSizePixels = 48.0f;                         // line height, reference pixels
    glm::vec4 color{1.0f};                                // rgba, 0..1
    UiTextAlignment alignment = UiTextAlignment::Center;  // across the rect
    UiTextFit fit = UiTextFit::Overflow;

private:
    friend class UiSystem;
    // Wrap's lines, made again only when the text, the rect's width or the size changes.
    std::string wrapped_;
    std::string wrappedFrom_;
    std::string line_;
    glm::vec2 wrappedBoxPixels_{-1.0f};
    float wrappedFontPixels_ = -1.0f;
    float wrappedFontResult_ = 0.0f;
};

// ---- UiImage ------------------------------------------------------------------------------------

// Fills its element's rect: a plain colour, or a sprite tinted by the colour. A transparent
// image (alpha 0) still blocks the pointer: an invisible hit area.
class UiImage final : public Component {
public:
    glm::vec4 color{1.0f};            // rgba, 0..1; the sprite is multiplied by it
    std::string sprite;               // a name the renderer resolves; empty = plain rectangle
    float cornerRadiusPixels = 0.0f;  // reference pixels; 0 = square corners
    glm::vec4 accentColor{0.0f};      // a sprite's second colour (alpha 0: its own choice)
    glm::vec4 spriteShape{0.0f};      // proportions for sprites drawn from them (the renderer's)
};

// ---- UiButton -----------------------------------------------------------------------------------

// Turns its element into a button: listeners run on a click (see "The pointer" above). Its tint
// multiplies the colours of the image and text on its own object (not its children's).
//
// NOTE: listeners are copied when a template is cloned. A listener that captures a component of
// the template still points at the template's: add such listeners to the clone after cloning.
class UiButton final : public Component {
public:
    bool interactable = true;                           // false: no clicks, disabled tint
    glm::vec4 normalColor{1.0f};                        // tint while idle
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};  // tint while held down with the pointer on it
    glm::vec4 disabledColor{0.6f, 0.6f, 0.6f, 0.5f};    // tint while not interactable

    UiButton();
    UiButton(const UiButton& other);  // settings and listeners; never the state of a press

    // Runs on every click, in the order added. Kept inside the button (up to 32 bytes of
    // captures, InlineFunction) with room for two made with the button, so wiring a button
    // when its panel first wakes in play allocates nothing.
    void AddListener(InlineFunction<void()> listener);
    // Forgets every listener; called from a listener, the ones after it in this click do not run.
    void RemoveAllListeners();
    int listenerCount() const;  // listeners that would run on a click
    // Runs the listeners now, as a click does (nothing when not interactable, not enabled or
    // already running them): for bots, tests and keyboard shortcuts.
    void Click();

    // Held down: pressed on it, the pointer still down and over it, and interactable.
    bool isPressed() const { return holdsPress_ && pointerOver_ && interactable && isActiveAndEnabled(); }
    glm::vec4 tint() const;  // the one of the three tints in force now

    void OnDisable() override;

private:
    friend class UiSystem;
    static constexpr std::size_t ListenerRoom = 2;
    std::vector<InlineFunction<void()>> listeners_;
    std::vector<InlineFunction<void()>> running_;  // the listeners of the click under way
    bool isClicking_ = false;
    bool clearedWhileClicking_ = false;
    bool holdsPress_ = false;   // the service's current press is on this button
    bool pointerOver_ = false;  // ...and the pointer was over it at the last step
};

// ---- UiLayout -----------------------------------------------------------------------------------

// How a layout arranges its children's slots.
enum class UiLayoutType : std::uint8_t {
    Row,     // left to right, one line
    Column,  // top to bottom, one line
    Grid,    // rows of `columns` slots, left to right, rows top to bottom
};

// Room kept free inside a layout's rect, in reference pixels.
struct UiPadding {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

// Places its children in slots of cellSize, in hierarchy order. Only children that take part
// count (active, UiRect enabled, not being destroyed), so hiding or destroying one closes the
// gap. The block of slots sits in the rect (less the padding) where alignment says; each child
// is centred on its slot: the layout writes its localPosition.x / .y (z is kept) from its anchor,
// pivot and size. Its size and scale are left alone. Placement happens when anything it depends
// on has changed (the children taking part, their order, anchors, pivots and sizes, the layout's
// settings, its own rect's size), so a tween may move a child until the row next changes.
//
// Pages: with pageSize above zero the children take pages of that many slots, and only the
// current page's take part in drawing and hits (they keep their active flags); the page is
// kept in 0 .. pageCount() - 1 as children come and go. The block is laid out as if the page
// were full, so a short last page does not shift.
class UiLayout final : public Component {
public:
    UiLayoutType type = UiLayoutType::Row;
    glm::vec2 cellSize{100.0f};  // reference pixels: each child's slot
    glm::vec2 spacing{0.0f};     // reference pixels between slots: x across, y down
    int columns = 1;             // Grid: slots in a row (at least 1, asserted)
    UiPadding padding;           // reference pixels kept free inside the rect
    glm::vec2 alignment{0.5f};   // where the block sits in the padded rect: (0, 1) top-left
    int pageSize = 0;            // slots a page; 0: one page of every child
    int page = 0;                // the page shown

    int slotCount() const;                 // the children that take part (on any page)
    int pageCount() const;                 // at least 1
    void MarkDirty() { placed_ = false; }  // place the children again at the next layout pass
    void Awake() override;

private:
    friend class UiSystem;
    bool placed_ = false;
    std::uint64_t placedSignature_ = 0;  // what the children were placed from
};

// ---- UiDrawItem ---------------------------------------------------------------------------------

// What one draw item is.
enum class UiDrawKind : std::uint8_t {
    Image,
    Text
};

// One thing to draw, in screen pixels, with tints already applied. The views point into the
// components: use the list in the frame it was collected, before the scene changes again.
struct UiDrawItem {
    UiDrawKind kind = UiDrawKind::Image;
    UiPixelRect rect;                                     // the element's rect, screen pixels
    glm::vec4 color{1.0f};                                // rgba, the button's tint applied
    std::string_view sprite;                              // images: the sprite name; empty = plain rectangle
    float cornerRadiusPixels = 0.0f;                      // images: screen pixels
    std::string_view text;                                // texts: what is written
    float fontSizePixels = 0.0f;                          // texts: line height in screen pixels
    UiTextAlignment alignment = UiTextAlignment::Center;  // texts: across the rect
    float rotationDegrees = 0.0f;                         // images: the picture's turn about the rect's centre (counter-clockwise)
    glm::vec4 accentColor{0.0f};                          // images: the sprite's second colour, tinted too
    glm::vec4 spriteShape{0.0f};                          // images: the sprite's proportions
    const GameObject* object = nullptr;                   // the element it comes from (for debugging and picking)
};

// ---- UiSystem -----------------------------------------------------------------------------------

// The scene's UI service: scene.Service<UiSystem>(). Canvases and layouts join it when they
// wake. It steps in frame step 3: layouts, the pointer and its clicks, layouts again.
class UiSystem final : public SceneService {
public:
    static constexpr int framePlace = ServicePlace::Ui;       // its place in each phase (Scene.h)
    static constexpr int DefaultReferenceWidthPixels = 1080;  // a portrait phone
    static constexpr int DefaultReferenceHeightPixels = 1920;

    explicit UiSystem(Scene& scene);
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Screen, reference resolution and scale.
    void SetReferenceSize(int widthPixels, int heightPixels);  // both above zero (asserted)
    glm::vec2 referenceSizePixels() const { return referenceSizePixels_; }
    // From the context's input when there is one, else the reference size.
    glm::vec2 screenSizePixels() const;
    float scaleFactor() const;                                     // screen pixels per reference pixel
    glm::vec2 canvasSizeReferencePixels() const;                   // the screen, in reference pixels
    glm::vec2 ReferenceToScreen(glm::vec2 referencePixels) const;  // both from the bottom-left
    // The platform's safe-area insets (from the context's input; zero without one), and the
    // screen less them, in screen pixels.
    SafeAreaInsets safeAreaInsets() const;
    UiPixelRect safeAreaRect() const;
    glm::vec2 ScreenToReference(glm::vec2 screenPixels) const;

    // Elements.
    // The element's rect in screen pixels, after every parent's offset and scale (whether it is
    // active or not).
    UiPixelRect ScreenRect(const UiRect& rect) const;
    // Moves the element (its localPosition.x / .y) so its pivot lands on screenPixels; an axis
    // its parents scale to zero is left alone.
    void SetScreenPosition(UiRect& rect, glm::vec2 screenPixels);

    // Hit tests.
    UiRect* HitTest(glm::vec2 screenPixels) const;  // topmost blocking element, or nullptr
    bool IsPointerOverUi(glm::vec2 screenPixels) const { return HitTest(screenPixels) != nullptr; }
    // The topmost blocking element there belongs to an enabled button (interactable or not):
    // the point takes a press. A panel's background blocks but takes no press.
    bool IsPointerOverButton(glm::vec2 screenPixels) const;
    // NOTE: ask these, not IsPointerOverUi, to ignore presses that began on the overlay: a click
    // may close the panel it was on before Update looks at the press. True from the frame of a
    // press on a blocking element (on a button) through the frame of its release.
    bool pressBeganOnUi() const { return pressBeganOnUi_; }
    bool pressBeganOnButton() const { return pressBeganOnButton_; }
    UiButton* pressedButton() const { return pressed_.Get(); }  // the button the press is on
    // A refused press: a press and a release on the same button that takes no clicks (not
    // interactable), both inside it. The handler runs in the UI step, where a click would; the
    // game answers it (a shake, a sound, a word). None set: nothing happens.
    void SetRefusedPressHandler(std::function<void(UiButton&)> handler) { refusedHandler_ = std::move(handler); }

    // Text fitting.
    // What measures texts for Shrink and Wrap; until set (or set to nullptr), an estimate of
    // about 0.62 em a character and 1.16 em a line.
    void SetTextMeasure(UiTextMeasure measure) { measure_ = measure != nullptr ? measure : &EstimateText; }
    glm::vec2 MeasureText(std::string_view text, float fontSizePixels) const { return measure_(text, fontSizePixels); }
    static glm::vec2 EstimateText(std::string_view text, float fontSizePixels);
    // What the text draws as in a box of boxPixels at fontSizePixels (both screen pixels): the
    // lines (Wrap may break them) and the size, after its fit. The view lives in the component.
    struct FittedText {
        std::string_view text;
        float fontSizePixels = 0.0f;
    };
    FittedText FitText(UiText& text, glm::vec2 boxPixels, float fontSizePixels) const;

    // Layouts and drawing.
    void UpdateLayouts();  // places every layout that changed
    // Everything to draw, back to front (runs UpdateLayouts first). Clears out and reuses it.
    // Invisible items are left out: alpha 0, empty text, no area.
    void CollectDrawList(std::vector<UiDrawItem>& out);

    Scene& scene() const { return *scene_; }

    void Step(FramePhase phase) override;
    void OnComponentRemoved(Component& component) override;

private:
    friend class UiButton;
    friend class UiCanvas;
    friend class UiLayout;
    void Register(UiCanvas& canvas);
    void Register(UiLayout& layout);
    void StepPointer();
    void SortCanvases();
    void BeginPress(glm::vec2 screenPixels);
    void EndPress(glm::vec2 screenPixels);
    void CancelPress();
    UiButton* ButtonAt(glm::vec2 screenPixels) const;
    void Place(UiLayout& layout);

    Scene* scene_;
    UiTextMeasure measure_ = &EstimateText;
    glm::vec2 referenceSizePixels_{static_cast<float>(DefaultReferenceWidthPixels),
                                   static_cast<float>(DefaultReferenceHeightPixels)};
    std::vector<Ref<UiCanvas>> canvases_;  // drawing order: sortOrder, then wake order
    std::vector<Ref<UiLayout>> layouts_;   // wake order
    Ref<UiButton> pressed_;
    Ref<UiButton> refused_;  // the press is on a button that takes no clicks
    std::function<void(UiButton&)> refusedHandler_;
    bool pressBeganOnUi_ = false;
    bool pressBeganOnButton_ = false;
    bool pointerWasHeld_ = false;  // at the end of the previous step
};
