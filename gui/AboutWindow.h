#pragma once

#include <QDialog>

#include "gui/AboutScene.h"
#include "gui/TileImages.h"
#include "platform/Services.h"

class QTimer;

namespace tarrik {

class BoardWidget;

// Shows no text: a little level in which the man pushes a box round a wall,
// drawn with the chosen schemes' pictures, while the background music plays.
// The music plays whether or not the game's sound is on, and stops when the
// window is destroyed.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    AboutWindow(TileImages tiles, SoundPlayer& sound, const Bytes& music, QWidget* parent = nullptr);
    ~AboutWindow() override;

    // 时钟1: the next step of the scene. The timer is stopped while the step
    // is worked and started afresh after it, so ticks never pile up.
    void tick();

    const AboutAnimation& animation() const { return animation_; }
    BoardWidget* scene() const { return scene_; }
    QTimer* timer() const { return timer_; }

private:
    void drawScene();

    TileImages tiles_;
    SoundPlayer& sound_;
    AboutAnimation animation_;
    BoardWidget* scene_ = nullptr;
    QTimer* timer_ = nullptr;
};

}  // namespace tarrik
