/*
 * Gathers the facts about the system and the folders that the engine starts with. Both public
 * functions depend on the kind of launch: a web page, or an application folder with or without an
 * application.xml. factsOfMachine() reads that descriptor, and foldersOfMachine() takes its bytes
 * to find the id that names the data folder.
 */
#include "desktop/Machine.h"

#include "core/Error.h"
#include "core/Files.h"
#include "desktop/BackEnds.h"
#include "desktop/Deployment.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QInputDevice>
#include <QLocale>
#include <QScreen>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace kv {

namespace {

QString applicationFolder(const Launch& launch) {
    return launch.applicationFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                              : launch.applicationFolder;
}

QString descriptorPath(const Launch& launch) {
    return applicationFolder(launch) + u"/application.xml"_s;
}

QString applicationId(const Launch& launch, const QByteArray& descriptor) {
    QXmlStreamReader xml(descriptor);
    QString id;
    // The first call enters the root element and the loop then visits its direct children. Each
    // branch consumes its child whole, so an id nested deeper is not taken for the application's;
    // of several ids the last one counts.
    for (xml.readNextStartElement(); xml.readNextStartElement();)
        xml.name() == u"id" ? void(id = xml.readElementText().trimmed()) : xml.skipCurrentElement();
    // The loop ends in the same way at an error as at the end of the root, so the two are told
    // apart here.
    if (xml.hasError())
        throw Error(u"%1:%2: %3"_s.arg(descriptorPath(launch), QString::number(xml.lineNumber()),
                                       xml.errorString()));
    return id;
}

// One folder name, whatever the text holds.
QString asFolderName(const QString& text) {
    // A slash is encoded, so "a/b" becomes "a%2Fb". Dots normally stay, but a text that starts
    // with one has them all encoded: ".." becomes "%2E%2E" and cannot name the parent folder.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, {}, text.startsWith(u'.') ? "." : ""));
}

// Each installed game and each web site keeps its data apart from all others.
QString dataFolder(const Launch& launch, const QByteArray& descriptor) {
    const QString root =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/kestovar/"_s;
    if (!launch.page.isEmpty())
        return root + u"sites/"_s + asFolderName(launch.page.host());
    // An empty descriptor is not parsed, since that would be an XML error. Without an id the data
    // goes to the shared "player" folder.
    const QString id = descriptor.isEmpty() ? QString() : applicationId(launch, descriptor);
    return root + (id.isEmpty() ? u"player"_s : u"games/"_s + asFolderName(id));
}

} // namespace

SystemFacts factsOfMachine(const Launch& launch) {
    SystemFacts facts;
    facts.os = u"Linux "_s + QSysInfo::kernelVersion();
    const QLocale locale = QLocale::system();
    // The C locale names no real language, so English stands in for it.
    facts.language =
        locale.language() == QLocale::C ? u"en"_s : QLocale::languageToCode(locale.language());
    // Without a screen, the size and resolution keep the defaults of SystemFacts.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        facts.screen = screen->size();
        facts.screenDpi = screen->logicalDotsPerInch();
    }
    facts.hasTouch = std::ranges::any_of(QInputDevice::devices(), [](const QInputDevice* device) {
        return device->type() == QInputDevice::DeviceType::TouchScreen;
    });
    facts.hasGameControllers = true;
    facts.hasHtmlView = true;
    facts.assetKey = deployedAssetKey();
    facts.supportAddress = deployedSupportAddress();

    // A web page gets neither a descriptor nor arguments, so this returns before both.
    if (!launch.page.isEmpty()) {
        facts.playerType = u"PlugIn"_s;
        facts.hasNativeWindow = false;
        facts.page = launch.page;
        return facts;
    }
    if (QFile::exists(descriptorPath(launch)))
        facts.descriptor = readFile(descriptorPath(launch));
    if (!launch.file.isEmpty())
        facts.arguments += launch.file;
    return facts;
}

// Throws an Error if the descriptor is not well-formed XML, except for a web page, whose folder
// goes by its host.
Folders foldersOfMachine(const Launch& launch, const QByteArray& descriptor) {
    const QString data = dataFolder(launch, descriptor);
    return {.application = applicationFolder(launch),
            .storage = data + u"/storage"_s,
            .stores = data + u"/stores"_s,
            .desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
            .modules = libraryFolder() + u"/modules"_s,
            .home = QDir::homePath(),
            .player = {QCoreApplication::applicationDirPath(),
                       QDir::cleanPath(libraryFolder() + u"/.."_s)}};
}

} // namespace kv
