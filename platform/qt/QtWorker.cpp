#include "platform/qt/QtWorker.h"

#include <QThread>

namespace tarrik {

QtWorker::~QtWorker() {
    for (QThread* thread : running_) {
        thread->wait();
        delete thread;
    }
}

void QtWorker::run(std::function<void()> work, std::function<void()> done) {
    QThread* thread = QThread::create(std::move(work));
    // Queued to this object's thread; the connection dies with the worker,
    // so no `done` runs after it.
    connect(thread, &QThread::finished, this, [this, thread, done = std::move(done)] {
        running_.removeOne(thread);
        thread->deleteLater();
        done();
    });
    running_ += thread;
    thread->start();
}

}  // namespace tarrik
