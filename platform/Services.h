#pragma once

// The small services the game logic asks of the desktop. The program gives
// Qt/SDL implementations (platform/qt); tests give fakes (platform/testing).
// Display texts crossing these interfaces are UTF-8.

#include <functional>
#include <optional>
#include <string>

#include "platform/Bytes.h"

namespace tarrik {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Plays the bytes of a WAV or MIDI file. Empty or unplayable data is
    // silence. WAV sounds play beside each other; a MIDI replaces the MIDI
    // that plays.
    virtual void play(const Bytes& data, bool looping) = 0;
    virtual void stopAllSound() = 0;
};

// The one timer that paces every walk and playback, on a clock that only
// goes forward (from any start): a step due at a set time can be timed from
// the clock rather than from the tick before it.
class StepTimer {
public:
    virtual ~StepTimer() = default;
    virtual long long nowMs() const = 0;
    // `tick` runs once, `milliseconds` from now, between the program's other
    // events; starting again replaces a tick not yet run.
    virtual void start(int milliseconds, std::function<void()> tick) = 0;
    virtual void stop() = 0;
};

// Work done away from the main thread, so the window stays responsive.
class Worker {
public:
    virtual ~Worker() = default;
    // Runs `work` on a thread of its own, then `done` on the main thread
    // between its events. `work` must touch nothing the main thread uses;
    // `done` never runs once the Worker is gone.
    virtual void run(std::function<void()> work, std::function<void()> done) = 0;
};

// Pictures decoded from file bytes, referred to by a handle; 0 means none.
using PictureHandle = int;

class PictureService {
public:
    virtual ~PictureService() = default;
    // 0 when the bytes are no picture of a known format (BMP, JPEG, GIF, ICO,
    // CUR, PNG), or not a whole one (a file cut short).
    virtual PictureHandle loadPicture(const Bytes& fileBytes) = 0;
    virtual void releasePicture(PictureHandle handle) = 0;
    virtual int pictureWidth(PictureHandle handle) const = 0;
    virtual int pictureHeight(PictureHandle handle) const = 0;
};

enum class MessageButtons { Ok, OkCancel };
enum class MessageResult { Ok, Cancel };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A modal message box; an empty title means the program's default title.
    virtual MessageResult messageBox(const std::string& text, const std::string& title,
                                     MessageButtons buttons = MessageButtons::Ok) = 0;
    // A modal single-line input box; empty text when cancelled.
    virtual std::string inputBox(const std::string& prompt, const std::string& title,
                                 const std::string& initialText) = 0;
    // Modal file dialogs. `filter` is in the "描述|*.a;*.b" form, more such
    // pairs after further bars; nullopt when cancelled.
    // Opening requires an existing file. Saving adds `defaultExtension` (".REC")
    // to a name typed without one and asks before replacing a file.
    virtual std::optional<std::string> openFileDialog(const std::string& title,
                                                      const std::string& filter,
                                                      const std::string& initialDir) = 0;
    virtual std::optional<std::string> saveFileDialog(const std::string& title,
                                                      const std::string& filter,
                                                      const std::string& defaultExtension,
                                                      const std::string& initialDir) = 0;
};

}  // namespace tarrik
