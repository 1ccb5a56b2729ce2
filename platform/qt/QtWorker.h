#pragma once

#include <QList>
#include <QObject>

#include "platform/Services.h"

class QThread;

namespace tarrik {

// Each job on a QThread of its own; its `done` comes back through the
// event loop of the thread that made the worker.
class QtWorker : public QObject, public Worker {
    Q_OBJECT
public:
    // Waits for the jobs still running: whoever started them must have
    // told them to stop first.
    ~QtWorker() override;
    void run(std::function<void()> work, std::function<void()> done) override;

private:
    QList<QThread*> running_;
};

}  // namespace tarrik
