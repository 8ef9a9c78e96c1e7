// The KWin rig's screenshot command: the whole workspace as KWin shows it, through its own
// screenshot interface (org.kde.KWin.ScreenShot2), written to a PNG file.
// Usage: kwin_screenshot FILE.png
#include <QCoreApplication>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QImage>
#include <QTextStream>

#include <fcntl.h>
#include <thread>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (app.arguments().size() != 2) {
        err << "usage: kwin_screenshot FILE.png\n";
        return 2;
    }
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
        err << "kwin_screenshot: no pipe\n";
        return 1;
    }
    // KWin writes the pixels while or after it answers: read them meanwhile, until KWin closes
    // the pipe (the call's copies of its end are gone once the call has returned).
    QByteArray pixels;
    std::thread reader([&pixels, fd = pipe_fds[0]] {
        char chunk[65536];
        for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;)
            pixels.append(chunk, got);
        close(fd);
    });
    QDBusInterface kwin("org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2");
    QDBusReply<QVariantMap> reply;
    {
        const QDBusUnixFileDescriptor pipe_end(pipe_fds[1]);
        close(pipe_fds[1]);
        // With the pointer, as on the screen: its shape tells, for one, that KWin's picker is on.
        const QVariantMap options{{QStringLiteral("include-cursor"), true}};
        reply = kwin.call("CaptureWorkspace", options, QVariant::fromValue(pipe_end));
    }
    if (!reply.isValid()) {
        // KWin may still hold the pipe: leave the reader to the end of the process.
        reader.detach();
        err << "kwin_screenshot: " << reply.error().message() << '\n';
        return 1;
    }
    reader.join();
    const QVariantMap results = reply.value();
    const QImage image(reinterpret_cast<const uchar *>(pixels.constData()),
                       results.value("width").toInt(), results.value("height").toInt(),
                       results.value("stride").toInt(),
                       QImage::Format(results.value("format").toInt()));
    const qsizetype expected = qsizetype(image.bytesPerLine()) * image.height();
    if (image.isNull() || pixels.size() < expected) {
        err << "kwin_screenshot: " << pixels.size() << " bytes for an image "
            << results.value("width").toInt() << " x " << results.value("height").toInt() << '\n';
        return 1;
    }
    if (!image.save(app.arguments().at(1), "PNG")) {
        err << "kwin_screenshot: cannot write " << app.arguments().at(1) << '\n';
        return 1;
    }
    return 0;
}
