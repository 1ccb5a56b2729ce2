#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace tarrik {

// Asks which level to play next: "我要试试第 [n] 关", with the man beside the
// number blinking between two pictures. It only edits the number; checking
// it is level loading's business.
class LevelSelectWindow : public QDialog {
    Q_OBJECT
public:
    // `pictureFrame` is the man's picture due next, kept by the caller from
    // one opening to the next.
    LevelSelectWindow(int currentLevel, int& pictureFrame, QWidget* parent = nullptr);

    // The number the caller put in, until 确定 replaces it by the one typed.
    int chosenLevel() const { return chosenLevel_; }

    // 时钟1: shows the next picture of the man; a later opening goes on
    // where this one stopped.
    void tick();

    QLineEdit* numberBox() const { return numberBox_; }
    QLabel* pictureBox() const { return pictureBox_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QTimer* timer() const { return timer_; }

private:
    void acceptNumber();

    int& pictureFrame_;
    int chosenLevel_;
    QLineEdit* numberBox_ = nullptr;
    QLabel* pictureBox_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QTimer* timer_ = nullptr;
};

}  // namespace tarrik
