#pragma once
// Input — what the player did this frame: one pointer (the finger), a few keys, the screen size.
//
//   Input input;                                // 1080 x 1920 until told otherwise
//   // between frames, whoever produces input queues it:
//   input.PressPointer({540.0f, 600.0f});       // a backend, a test, a bot...
//   script.Feed(input, gameTimeSeconds);        // ...or a recorded InputScript
//   // frame step 1:
//   input.BeginFrame();                         // forget last frame, apply the queue in order
//   // the rest of the frame only reads:
//   if (input.pointerPressed()) StartDrag(input.pointerPixels());
//   if (input.KeyDown(Key::Space)) TogglePause();
//
// Contents, top to bottom:
//   Key, KeyCount, KeyName, KeyFromName   the keys the game knows and their names in scripts
//   Input                                 per-frame state: reading, then feeding
//   InputScript, InputScriptResult        timed events from text, fed into an Input
//
// Frame rules (the ones game code relies on):
//   - Nothing fed reaches the readers until the next BeginFrame, so a frame sees one
//     consistent state no matter when the backend or a script delivers events.
//   - pointerHeld is the pointer's state once this frame's events are applied; pointerPressed
//     and pointerReleased are this frame's edges.
//   - A press and a release in the same frame (a quick tap) give pointerPressed and
//     pointerReleased both true and pointerHeld false: act on taps through the edges, never
//     by watching pointerHeld, or a one-frame tap is missed. Edges are flags, not counts:
//     two whole taps inside one frame read as one.
//   - A release while not held, and a move while not held, are ignored; a press while already
//     held only moves the pointer.
//   - Pixels have their origin at the bottom-left of the screen (a backend with a top-left
//     origin flips y before feeding).
//
// Script text, one event a line; `#` starts a comment; times are game seconds, never going back:
//   0.5 screen 1080 1920    # set the screen size (whole pixels, both above zero)
//   1.0 down 540 600        # press the pointer at (540, 600)
//   1.2 move 700 600        # move the held pointer
//   3.0 up                  # release it
//   4.0 key space           # press a key (names: space g 1-5 kp1-kp5 f1)
//   0.0 safearea 0 0 90 40  # the screen's safe-area insets: left right top bottom, pixels
// An event applies in the first frame whose game time reaches it; events sharing a time land
// in the same frame, in file order.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

// ---- Keys -------------------------------------------------------------------------------------

// Keys the game reacts to; Alpha1-5 are the top-row digits, Keypad1-5 the number pad.
enum class Key {
    Space,
    G,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    F1
};

inline constexpr int KeyCount = static_cast<int>(Key::F1) + 1;  // how many keys there are

std::string_view KeyName(Key key);                      // script name: "space", "g", "1", "kp1", "f1"
std::optional<Key> KeyFromName(std::string_view name);  // exact lower-case script name, or nothing

// ---- SafeAreaInsets ---------------------------------------------------------------------------

// How far in from each edge of the screen nothing important should sit: a phone's notch, its
// rounded corners, a home bar. Pixels, never below zero; all zero on a plain window.
struct SafeAreaInsets {
    float leftPixels = 0.0f;
    float rightPixels = 0.0f;
    float topPixels = 0.0f;
    float bottomPixels = 0.0f;

    bool operator==(const SafeAreaInsets&) const = default;
};

// ---- Input ------------------------------------------------------------------------------------

class Input {
public:
    static constexpr int DefaultScreenWidthPixels = 1080;  // headless runs see a portrait phone
    static constexpr int DefaultScreenHeightPixels = 1920;

    Input();  // reserves the event queue so steady frames never allocate

    // Reading — valid for the whole frame, after BeginFrame.
    bool pointerPressed() const { return pointerPressed_; }         // went down this frame
    bool pointerHeld() const { return pointerHeld_; }               // down once this frame's events apply
    bool pointerReleased() const { return pointerReleased_; }       // went up this frame
    glm::vec2 pointerPixels() const { return pointerPixels_; }      // pixels; kept after release
    bool KeyDown(Key key) const;                                    // went down this frame
    int screenWidthPixels() const { return screenWidthPixels_; }    // pixels
    int screenHeightPixels() const { return screenHeightPixels_; }  // pixels
    SafeAreaInsets safeAreaInsets() const { return safeArea_; }     // pixels in from each edge
    long long pointerPressCount() const { return pressCount_; }     // presses applied so far (diagnostics)

    // Feeding — queued in order, applied by the next BeginFrame.
    void PressPointer(glm::vec2 pixels);                    // the primary pointer goes down at pixels
    void MovePointer(glm::vec2 pixels);                     // the held pointer moves to pixels
    void ReleasePointer();                                  // the primary pointer goes up where it is
    void PressKey(Key key);                                 // a key goes down
    void SetScreenSize(int widthPixels, int heightPixels);  // both above zero (asserted)
    // The platform's safe area (a browser's env(safe-area-inset-*), say); negative values
    // count as zero. Kept until set again, through screen size changes.
    void SetSafeAreaInsets(SafeAreaInsets insets);

    // Frame step 1: clears last frame's edges, then applies the queued events in order.
    void BeginFrame();

private:
    struct Event {
        enum class Type {
            PressPointer,
            MovePointer,
            ReleasePointer,
            PressKey,
            SetScreenSize,
            SetSafeArea
        };
        Type type;
        glm::vec2 pixels{0.0f};
        Key key = Key::Space;
        int widthPixels = 0;
        int heightPixels = 0;
        SafeAreaInsets insets{};
    };
    void Apply(const Event& event);

    std::vector<Event> queue_;
    bool pointerPressed_ = false;
    bool pointerHeld_ = false;
    bool pointerReleased_ = false;
    glm::vec2 pointerPixels_{0.0f};
    bool keysDown_[KeyCount] = {};
    int screenWidthPixels_ = DefaultScreenWidthPixels;
    int screenHeightPixels_ = DefaultScreenHeightPixels;
    SafeAreaInsets safeArea_;
    long long pressCount_ = 0;
};

// ---- InputScript ------------------------------------------------------------------------------

struct InputScriptResult;

// Timed input events read from text, fed into an Input as game time passes.
class InputScript {
public:
    // Text to script; on failure the error reads "line N: <problem>" (or names the limit broken).
    static InputScriptResult Parse(std::string_view text);
    // File to script; errors name the file: "<path>: line N: <problem>" or "<path>: cannot read".
    static InputScriptResult Load(const std::string& path);

    // NOTE: "reached" allows this much slack, so a clock summed from 1/60 s steps that lands a
    // hair under 0.5 still fires a 0.5 event on the frame the author meant.
    static constexpr double TimeToleranceSeconds = 1e-6;
    // The most a script may be: past these Parse and Load refuse it (a script is written by hand
    // or by a recorder, and a file like /dev/zero must not fill memory).
    static constexpr std::size_t MostBytes = std::size_t{16} << 20;  // 16 MiB
    static constexpr int MostLines = 1'000'000;

    // Queues every event not yet fed whose time is reached; call before input.BeginFrame().
    void Feed(Input& input, double timeSeconds);
    bool isFinished() const { return next_ == events_.size(); }  // every event has been fed
    std::size_t eventCount() const { return events_.size(); }    // events in the script

private:
    struct Event {
        enum class Type {
            Down,
            Move,
            Up,
            PressKey,
            Screen,
            SafeArea
        };
        double timeSeconds = 0.0;
        Type type = Type::Up;
        glm::vec2 pixels{0.0f};
        Key key = Key::Space;
        int widthPixels = 0;
        int heightPixels = 0;
        SafeAreaInsets insets{};
    };
    // Fills `event` from a line's words (time, name, arguments; the count already checked):
    // empty when they are good, else the problem.
    static std::string ReadArguments(const std::vector<std::string_view>& words, Event& event);

    std::vector<Event> events_;
    std::size_t next_ = 0;  // first event not yet fed
};

// What Parse and Load return: a script, or a one-line error and an empty script.
struct InputScriptResult {
    InputScript script;
    std::string error;                         // empty on success
    bool ok() const { return error.empty(); }  // the script parsed
};
