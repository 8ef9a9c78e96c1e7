#include "modal_dialogs.h"

#include "test_support.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace
{

void close_dialog(QWidget *modal)
{
    if (auto *dialog = qobject_cast<QDialog *>(modal)) {
        dialog->reject();
    } else {
        modal->close();
    }
}

} // namespace

bool with_modal(const std::function<void()> &open, const std::function<void(QWidget *)> &act)
{
    bool acted = false;
    bool timedOut = false;
    QPointer<QWidget> handled;
    QDeadlineTimer deadline(wait_limit_ms());
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!acted && modal && modal->isVisible()) {
            acted = true;
            handled = modal;
            // Not polled while act runs, which may wait in an event loop of its own.
            poll.stop();
            act(modal);
            if (QTest::currentTestFailed() && handled && handled->isVisible()) {
                close_dialog(handled);
            }
            // From here on, only the time left for the dialog to close.
            deadline.setRemainingTime(wait_limit_ms());
            poll.start();
            return;
        }
        if (deadline.hasExpired()) {
            poll.stop();
            timedOut = true;
            if (QWidget *stillOpen = handled ? handled.data() : modal) {
                close_dialog(stillOpen);
            }
        }
    });
    poll.start(20);
    open();
    poll.stop();
    if (!acted) {
        qWarning("no modal dialog was shown");
    } else if (timedOut) {
        qWarning("the modal dialog was still open %d ms after the test's action", wait_limit_ms());
    }
    return acted && !timedOut && !QTest::currentTestFailed();
}
