#include "app/fonts.h"
#include "roster/rosterwindow.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    app::installFontAliases();

    roster::RosterWindow window;
    window.show();
    return application.exec();
}
