#include "support/QtPrinters.h"

#include "core/common/Shell.h"
#include "gui/toolkit/DesktopOpener.h"

#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Stands in for the desktop's default programs.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};
} // namespace

TEST(DesktopOpenerTest, WebAddressesStayUrlsAndPathsBecomeLocalFiles)
{
    const struct {
        const char* target;
        QUrl url;
    } cases[] = {
        { "http://www.example.com/support.html", QUrl("http://www.example.com/support.html") },
        { "https://example.com/a?b=c", QUrl("https://example.com/a?b=c") },
        { "mailto:someone@example.com", QUrl("mailto:someone@example.com") },
        { "file:///opt/sorvane/resources/files/help.html#index",
            QUrl("file:///opt/sorvane/resources/files/help.html#index") },
        { "/opt/sorvane/routes/read me #1.txt", QUrl::fromLocalFile("/opt/sorvane/routes/read me #1.txt") },
        { "/opt/sorvane/downloaded_routes", QUrl::fromLocalFile("/opt/sorvane/downloaded_routes") },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DesktopOpener::urlFor(c.target), c.url) << c.target;
    }
}

TEST(DesktopOpenerTest, ShellOpensThroughTheDesktop)
{
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler("http", &recorder, "open");
    QDesktopServices::setUrlHandler("file", &recorder, "open");
    DesktopOpener::install();
    QTemporaryDir folder;
    const QString document = folder.filePath("readme.txt");
    QFile file(document);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    Shell::OpenDocument("http://www.example.com/");
    Shell::OpenDocument(document);
    EXPECT_EQ(
        recorder.opened, (QList<QUrl> { QUrl("http://www.example.com/"), QUrl::fromLocalFile(document) }));

    QDesktopServices::unsetUrlHandler("http");
    QDesktopServices::unsetUrlHandler("file");
    Shell::setOpener({});
}

#include "DesktopOpenerTest.moc"
