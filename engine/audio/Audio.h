#pragma once
// Audio — sound: one-shot sounds and looping voices, mixed into one mono stream that is quieter
// for things far from a listener, never clips, and goes to the platform's output.
//
//   Audio& audio = *scene.audio();                              // the runner owns it
//   SoundId thud = audio.FindSound("thud");                     // made once, kept across scenes:
//   if (!thud) thud = audio.AddSound("thud", samples, 44100);   // AddSound allocates; nothing after
//   audio.Play(thud, 0.8f, 1.2f);                               // fire and forget, volume and pitch
//   audio.PlayAt(thud, pile.position());                        // quieter far from the listener
//   VoiceHandle hum = audio.LoopAt(engine, car.position(), 0.3f);  // runs until stopped
//   audio.SetPitch(hum, 1.5f);  audio.SetVolume(hum, 0.4f);  audio.SetPosition(hum, car.position());
//   audio.Stop(hum);
//   audio.SetListener(cameraTarget);                            // every frame
//   audio.SetMuted(true);                                       // nothing is mixed at all
//
// The mix. Every sound is mono, any sample rate, kept as 16-bit samples; a voice plays it at
// `pitch` times its speed (linear interpolation), at `volume` times the distance gain. Nothing
// starts or stops with a step: a one-shot rises over AttackSeconds, a loop glides in over one mix
// step, a changed gain glides over one step (at least MinGlideSeconds), a stopped voice glides
// out, and a voice that loses its place mid-sound (taken, or a loop parked) fades out over
// TailSeconds. Voices quieter than SilentGain (far away, or at volume 0) are not mixed, only moved
// on. At output rates of 32 kHz and above the voices are summed at half the rate (the game's
// sounds hold nothing above 11 kHz) and the sum is resampled once to the output's rate. The sum
// goes through a fixed Headroom gain and a peak limiter (instant attack, 120 ms release) whose
// Ceiling is below full scale: a busy scene gets quieter, never clipped. The runner calls
// Update(deltaSeconds) once a frame after the scene's frame; it mixes as many samples as the
// output asks for and hands them over. The mix runs on the calling thread; there are no other
// threads here.
//
// Distance. A voice started with a position is at full volume within nearDistance of the
// listener, falls as nearDistance / distance beyond it, and fades out to silence between 75% of
// farDistance and farDistance (SetDistanceRange; 8 and 70 units until set). Voices without a
// position (interface sounds) ignore the listener.
//
// The voice budget. At most voiceCount voices are heard at once (16 unless told). A sound may
// also cap how many of it are heard at once (AddSound's maxInstances), and rank above others
// (AddSound's priority: a voice is never taken for one of a lower priority). A one-shot over its
// sound's cap takes the place of the sound's oldest one. When every voice is busy, a new one-shot
// takes the place of the quietest one-shot (the oldest among equals) when it is at least as loud,
// and of the quietest loop only when every voice is a loop; otherwise it is not played (Play
// returns an empty handle). A loop is never refused for the budget: without a voice (over the
// budget or its sound's cap, or when a louder one needs its place) it is parked, silent, its
// handle good and its place in the sound moving on, until a voice frees; then the parked loops
// get the free voices by priority, then by gain (volume and distance). A parked loop also takes
// the voice of a heard loop of its sound (or any loop, when the budget is full) that is silent,
// of a lower priority, or under half its gain. So a busy world never restarts its loops.
//
// Muted. SetMuted(true) ends every one-shot; later one-shots are not started; loops keep their
// settings and place but are silent; nothing is mixed or handed to the output. Unmuting brings
// the loops back.
//
// Costs. AddSound allocates (once per sound). Play, the setters and Update never allocate: the
// voices, the mix block and the output's buffers are made up front.
//
// Outputs (AudioOutput): OpenAudioDevice(log) is the platform's sound device (desktop: OpenAL
// Soft; web: the browser's Web Audio through the toolchain's OpenAL, which needs
// ResumeAudioAfterGesture() from the page's first touch); BufferOutput mixes by game time into
// memory and records what started when (tests; WriteWav saves it); WavFileOutput streams it into a
// WAV file by game time (headless runs with --sound); with no
// output at all the voices still run on by game time, silently.
//
// Contents: SoundId, VoiceHandle, AudioEvent, AudioOutput, Audio, BufferOutput, WavFileOutput, WriteWav,
// OpenAudioDevice, ResumeAudioAfterGesture.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

class Log;

// A sound added to an Audio. The empty one (value 0) plays nothing.
struct SoundId {
    std::uint16_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(SoundId, SoundId) = default;
};

// A playing voice. Stale once the voice has ended or was taken: the calls then do nothing.
struct VoiceHandle {
    std::uint16_t index = 0;
    std::uint16_t generation = 0;  // 0: the empty handle
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(VoiceHandle, VoiceHandle) = default;
};

// A voice that started: what, when (seconds on the audio clock, which Update advances by game
// time: a voice started during a frame is stamped with the time its first sample is mixed at, the
// end of the previous frame), how loud (volume, and gain = volume x distance gain at the start)
// and how fast.
struct AudioEvent {
    std::string_view sound;  // the sound's name; lives as long as the Audio
    double timeSeconds = 0.0;
    float volume = 1.0f;
    float gain = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
};

// Where the mix goes. An output says how many samples it wants now and takes them.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual int sampleRate() const = 0;  // samples per second of the mix
    // Samples the output can take now, for a frame that covered frameSeconds of game time.
    virtual int SamplesWanted(double frameSeconds) = 0;
    virtual void Write(std::span<const float> samples) = 0;  // mono, within [-1, 1]
    virtual void OnStarted(const AudioEvent& /*event*/) {}   // a voice started (recorders)
};

class Audio {
public:
    static constexpr int DefaultVoiceCount = 16;
    static constexpr int MaxSounds = 250;
    static constexpr int BlockSamples = 512;        // one mix step
    static constexpr float Headroom = 0.85f;        // the sum's gain before the limiter
    static constexpr float Ceiling = 0.9f;          // the limiter's peak, below full scale (1)
    static constexpr float AttackSeconds = 0.002f;  // a one-shot's rise from silence
    static constexpr float MinGlideSeconds = 0.004f;
    static constexpr float TailSeconds = 0.004f;  // the fade of a voice that lost its place
    static constexpr float SilentGain = 0.0005f;  // quieter voices are not mixed (-66 dB)
    static constexpr int TailCount = 8;

    // output may be null (silent: voices run on by game time). log gets the few lines Audio says.
    Audio(std::unique_ptr<AudioOutput> output, Log& log, int voiceCount = DefaultVoiceCount);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Sounds. A sound is kept for the Audio's life. Names are unique: adding a name again gives
    // the existing sound. maxInstances (at least 1) caps how many of it are heard at once;
    // priority ranks it in the voice budget (higher first). Samples are kept as 16 bits.
    SoundId AddSound(std::string_view name, std::span<const float> samples, int sampleRate, int maxInstances = 4,
                     int priority = 0);
    SoundId FindSound(std::string_view name) const;  // the empty id when there is none
    std::string_view SoundName(SoundId sound) const;
    float SoundSeconds(SoundId sound) const;  // its length at pitch 1

    // Voices. volume >= 0 (1 = as made), pitch > 0 (2 = an octave up and twice as fast).
    VoiceHandle Play(SoundId sound, float volume = 1.0f, float pitch = 1.0f);
    VoiceHandle PlayAt(SoundId sound, glm::vec3 position, float volume = 1.0f, float pitch = 1.0f);
    VoiceHandle Loop(SoundId sound, float volume = 1.0f, float pitch = 1.0f);
    VoiceHandle LoopAt(SoundId sound, glm::vec3 position, float volume = 1.0f, float pitch = 1.0f);
    void SetVolume(VoiceHandle voice, float volume);
    void SetPitch(VoiceHandle voice, float pitch);
    void SetPosition(VoiceHandle voice, glm::vec3 position);  // a voice without one gets one
    void Stop(VoiceHandle voice);                             // the handle is stale at once; the sound fades out over one step
    void StopAll();                                           // at once, without a fade (a scene ending)
    bool IsPlaying(VoiceHandle voice) const;                  // parked loops play on, unheard
    bool IsHeard(VoiceHandle voice) const;                    // playing and holding a voice
    int playingCount() const;                                 // parked loops included
    int audibleCount() const;                                 // voices heard now (at most the voice count)
    std::size_t soundBytes() const;                           // what the sounds' samples take

    // The listener and the distance rule (see "Distance" above).
    void SetListener(glm::vec3 position) { listener_ = position; }
    glm::vec3 listener() const { return listener_; }
    void SetDistanceRange(float nearDistance, float farDistance);
    float DistanceGain(glm::vec3 position) const;  // 0..1 for a voice at position

    // Everything at once.
    void SetMuted(bool muted);
    bool muted() const { return muted_; }
    void SetMasterVolume(float volume);  // 0..1, 1 unless set
    float masterVolume() const { return masterVolume_; }

    // The output. Replacing it keeps the sounds and the voices.
    void SetOutput(std::unique_ptr<AudioOutput> output);
    AudioOutput* output() const { return output_.get(); }
    int sampleRate() const;  // the output's, or 44100 without one

    // Once a frame, after the scene's frame: advances the clock and mixes what the output wants.
    void Update(double deltaSeconds);
    double timeSeconds() const { return timeSeconds_; }

    // Counts since the start, for tests and the debug panel.
    struct Stats {
        int started = 0;  // voices started
        int taken = 0;    // voices ended early to make room
        int refused = 0;  // plays not started: too quiet for a full budget, or muted
        int parked = 0;   // loops that lost (or never got) a voice for a while
    };
    const Stats& stats() const { return stats_; }

private:
    struct Sound;
    struct Voice;
    struct Tail;
    VoiceHandle Start(SoundId sound, float volume, float pitch, bool loop, bool positional, glm::vec3 position);
    Voice* Find(VoiceHandle handle);
    const Voice* Find(VoiceHandle handle) const;
    void End(Voice& voice);
    void Silence(Voice& voice);  // off its voice: fades out through a tail
    void Park(Voice& voice);
    float TargetGain(const Voice& voice) const;
    bool Outranks(const Voice& a, float gainA, const Voice& b, float gainB) const;
    void Assign();
    void Mix(int samples);
    void MixBlock(float* out, int count, double mixRate);
    void Advance(int samples);

    std::unique_ptr<AudioOutput> output_;
    Log* log_;
    std::vector<Sound> sounds_;
    std::vector<Voice> voices_;  // voiceCount_ heard at most; the rest hold parked loops
    std::vector<Tail> tails_;
    std::vector<float> block_;
    std::vector<float> upsampled_;
    int voiceCount_ = DefaultVoiceCount;
    float carried_[2] = {};  // upsampled samples the output did not want yet
    int carriedCount_ = 0;
    float previous_ = 0.0f;  // the last mixed sample, the start of the next upsampling line
    glm::vec3 listener_{0.0f};
    float nearDistance_ = 8.0f;
    float farDistance_ = 70.0f;
    float masterVolume_ = 1.0f;
    float limiterEnvelope_ = 0.0f;
    bool muted_ = false;
    double timeSeconds_ = 0.0;
    double pendingSamples_ = 0.0;  // silent running: samples owed to the voices
    std::uint64_t startCounter_ = 0;
    Stats stats_;
};

// Mixes by game time into memory: each Update asks for the frame's share of samples (fractions
// carried over), so a run at fixed frame times gives the same mix every time. Keeps up to
// recordSeconds of the mix and up to eventCapacity started voices (both made up front; beyond
// them it keeps mixing and stops recording).
class BufferOutput final : public AudioOutput {
public:
    explicit BufferOutput(int sampleRate = 22050, double recordSeconds = 0.0, int eventCapacity = 4096);

    int sampleRate() const override { return sampleRate_; }
    int SamplesWanted(double frameSeconds) override;
    void Write(std::span<const float> samples) override;
    void OnStarted(const AudioEvent& event) override;

    const std::vector<float>& samples() const { return samples_; }     // the recorded mix
    const std::vector<AudioEvent>& events() const { return events_; }  // oldest first
    long long samplesWritten() const { return written_; }              // recorded or not
    int Count(std::string_view sound) const;                           // events of that sound
    void Clear();                                                      // forget what was recorded

private:
    int sampleRate_;
    double owed_ = 0.0;
    long long written_ = 0;
    std::size_t recordCapacity_;
    std::size_t eventCapacity_;
    std::vector<float> samples_;
    std::vector<AudioEvent> events_;
};

// Streams the mix into a mono 16-bit PCM WAV file as it is made, by game time like BufferOutput:
// nothing of the run is held in memory but a small buffer. The header is written last (its sizes
// patched in when the run ends), so the file is whole only after Close. With markers, every voice
// started is also kept (up to MaxMarkers) and written after the samples as a cue point labelled
// with the sound's name, where sound editors and tools/sound-report.py find it.
//
//   std::string error;  bool refused = false;
//   auto wav = WavFileOutput::Open(path, 22050, false, error, refused);  // null: error says why
//   ...   if (!wav->Close(error)) { ... }                                 // every write checked
//
// Open writes only a new file or an existing regular one (emptied): a device, a FIFO, a socket or
// a folder is refused (refused is set) and left exactly as it is; it never blocks. A write that
// fails is remembered, later ones are dropped, and Close reports the first failure (or the close's).
class WavFileOutput final : public AudioOutput {
public:
    static constexpr std::size_t MaxMarkers = 65536;

    static std::unique_ptr<WavFileOutput> Open(const std::string& path, int sampleRate, bool markers, std::string& error,
                                               bool& refused);
    // The longest run (game seconds) whose file the 32-bit sizes of a WAV header can describe.
    static double LongestSeconds(int sampleRate);
    ~WavFileOutput() override;

    int sampleRate() const override { return sampleRate_; }
    int SamplesWanted(double frameSeconds) override;
    void Write(std::span<const float> samples) override;
    void OnStarted(const AudioEvent& event) override;
    bool Close(std::string& error);
    long long samplesWritten() const { return written_; }

private:
    static constexpr std::size_t PendingBytes = 16384;
    struct Mark {
        std::uint32_t sample;
        std::string_view name;
    };
    WavFileOutput(std::string path, int fd, int sampleRate, bool markers);
    void Put(const unsigned char* bytes, std::size_t count);
    void Flush();

    std::string path_;
    int fd_;
    int sampleRate_;
    bool markers_;
    double owed_ = 0.0;
    long long written_ = 0;
    std::vector<unsigned char> pending_;
    std::vector<Mark> marks_;
    std::string error_;  // the first failure
};

// Writes samples as a mono 16-bit PCM WAV file. False, with the reason in error, when it cannot.
bool WriteWav(const std::string& path, std::span<const float> samples, int sampleRate, std::string& error);

// The platform's sound device, or nullptr (and one information line in log) when there is none:
// the game then runs silent. Desktop: OpenAL Soft. Web: the toolchain's OpenAL (link -lopenal).
std::unique_ptr<AudioOutput> OpenAudioDevice(Log& log);

// Browsers start sound suspended until a gesture: the web page calls this from its first touch,
// click or key handler (again on later ones is harmless). Does nothing on the desktop.
void ResumeAudioAfterGesture();
