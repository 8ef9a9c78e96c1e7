// The floor of the toolkit: a bare Qt 6 window of Zinobra's size with a label and a button.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(500, 400);
    QLabel label(QStringLiteral("Hello"), &window);
    label.move(5, 5);
    QPushButton button(QStringLiteral("Button"), &window);
    button.move(5, 125);
    window.show();
    return QApplication::exec();
}
