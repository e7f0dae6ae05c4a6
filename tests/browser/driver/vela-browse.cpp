// vela-browse: one page in headless Chromium, driven line by line from a script (the board's
// latency benchmark). Not installed.
//
// Opens URL, answers "ready", then takes one line at a time on stdin: a JavaScript expression
// is evaluated in the page (a promise is awaited) and answered with its value as one line of
// JSON, "error: ..." when it throws or no value comes within 60 s; "screenshot FILE" saves the
// page as PNG and answers "saved". The browser is closed at the end of the input.

#include "Chromium.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSize>

#include <iostream>
#include <string>

namespace {

constexpr int kAnswerMs = 60000;

QByteArray AsJson(const QJsonValue &value)
{
    // A document holds only an array or an object: the value is written as the array's one
    // element, brackets taken off.
    const QByteArray array = QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.size() > 2 || args.first().startsWith(QLatin1Char('-'))) {
        std::cerr << "Usage: vela-browse URL [WIDTHxHEIGHT]   (default 1920x1080)\n"
                     "Then one line per request on stdin: a JavaScript expression, or "
                     "\"screenshot FILE\".\n";
        return 2;
    }
    QSize size(1920, 1080);
    if (args.size() == 2) {
        const QStringList parts = args.at(1).split(QLatin1Char('x'));
        if (parts.size() == 2)
            size = QSize(parts.at(0).toInt(), parts.at(1).toInt());
        if (parts.size() != 2 || size.width() <= 0 || size.height() <= 0) {
            std::cerr << "\"" << args.at(1).toStdString() << "\" is not a size (e.g. 1920x1080).\n";
            return 2;
        }
    }

    const QString program = TChromium::Find(QStringLiteral(VELA_CHROMIUM_PROGRAM));
    if (program.isEmpty()) {
        std::cerr << "Chromium is not installed: install the package chromium.\n";
        return 1;
    }
    TChromium browser(program);
    try {
        browser.Start();
        browser.Open(args.first(), size);
    } catch (const EChromium &e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    std::cout << "ready" << std::endl;

    std::string line;
    while (std::getline(std::cin, line)) {
        const QString request = QString::fromStdString(line).trimmed();
        if (request.isEmpty())
            continue;
        try {
            if (request.startsWith(QLatin1String("screenshot "))) {
                QFile file(request.mid(11).trimmed());
                if (!file.open(QIODevice::WriteOnly)
                    || file.write(browser.Screenshot(kAnswerMs)) < 0) {
                    std::cout << "error: " << file.fileName().toStdString()
                              << " cannot be written: " << file.errorString().toStdString()
                              << std::endl;
                    continue;
                }
                std::cout << "saved" << std::endl;
            } else {
                std::cout << AsJson(browser.Evaluate(request, kAnswerMs)).toStdString()
                          << std::endl;
            }
        } catch (const EChromium &e) {
            // One line per answer: the reader counts on it.
            std::cout << "error: " << QString::fromUtf8(e.what()).simplified().toStdString()
                      << std::endl;
        }
    }
    browser.Stop();
    return 0;
}
