/*
 * Sorts the arguments into a text to print or a launch to carry out. The constructor does it all
 * in one pass, and whatever it cannot accept leaves through reject() as an Error of the Argument
 * kind.
 */
#include "player/CommandLine.h"

#include "core/Error.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace kv {

namespace {

constexpr QStringView kHelp = uR"(usage: kestovar [--app DIR] [FILE]
       kestovar --page URL

Plays a Kestovar game. FILE is a project (.kvprj) or a pack (.kvbc); without it,
config.kvprj or pack.kvbc in the application folder is played.

  --app DIR    the application folder, instead of the executable's; an
               application.xml with an id of its own makes it an installed game
  --page URL   play as in the web page at URL, whose query may give cur and cfg
  --help       show this text
  --version    show the version
)";

[[noreturn]] void reject(const QString& reason) {
    throw Error(reason, Error::Kind::Argument);
}

// What a player who named a game's folder most likely meant.
QString whatToPlayIn(const QString& folder) {
    // The project is tried first, so it is the one suggested when the folder holds both.
    for (const QString& name : {u"config.kvprj"_s, u"pack.kvbc"_s})
        if (QFileInfo(folder + u'/' + name).isFile())
            return u"play the game in it with %1/%2"_s.arg(QDir::cleanPath(folder), name);
    return u"give the project (.kvprj) or pack (.kvbc) file to play"_s;
}

} // namespace

CommandLine::CommandLine(const QStringList& arguments) {
    const QCommandLineOption help(QStringList{u"h"_s, u"help"_s}), version(u"version"_s),
        app(u"app"_s, {}, u"DIR"_s), page(u"page"_s, {}, u"URL"_s);
    QCommandLineParser parser;
    parser.addOptions({help, version, app, page});
    // parse() reports a bad option by its result, where process() would print and end the program
    // itself.
    if (!parser.parse(arguments))
        reject(parser.errorText());
    // Answered before the files and folders are looked at, so `--help` works beside a file that
    // does not exist. Help wins over the version.
    if (parser.isSet(help) || parser.isSet(version)) {
        answer = parser.isSet(help) ? kHelp.toString() : u"Kestovar " KESTOVAR_VERSION "\n"_s;
        return;
    }

    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        reject(u"only one file can be played"_s);
    if (parser.isSet(page)) {
        if (!files.isEmpty() || parser.isSet(app))
            reject(u"--page goes with neither a file nor --app"_s);
        launch.page = QUrl(parser.value(page));
        // QUrl takes `example.com/game` as a relative path with neither scheme nor host, so
        // validity alone would let it through.
        if (!launch.page.isValid() || launch.page.host().isEmpty() ||
            (launch.page.scheme() != u"http" && launch.page.scheme() != u"https"))
            reject(parser.value(page) + u": not a web address"_s);
    }
    if (parser.isSet(app)) {
        const QFileInfo folder(parser.value(app));
        if (!folder.isDir())
            reject(parser.value(app) + u": no such folder"_s);
        // The canonical path of a folder that does not exist is empty, hence the check before it.
        launch.applicationFolder = folder.canonicalFilePath();
    }
    if (!files.isEmpty()) {
        const QFileInfo file(files.first());
        // Tested before isFile(), which is false for a folder too and would give the less helpful
        // message.
        if (file.isDir())
            reject(files.first() + u": a folder; "_s + whatToPlayIn(file.filePath()));
        if (!file.isFile())
            reject(files.first() + u": no such file"_s);
        // Links are resolved in the folder but not in the file's own name. If `a` links to
        // `/data/a`, then `a/x.kvprj` becomes `/data/a/x.kvprj`, even where x.kvprj is itself a
        // link.
        launch.file = QFileInfo(file.absolutePath()).canonicalFilePath() + u'/' + file.fileName();
    }
}

} // namespace kv
