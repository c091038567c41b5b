#pragma once

#include "core/Files.h"
#include "desktop/RunUntil.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kv {

// A program that ends with this object at the latest.
struct Process : QProcess {
    ~Process() override {
        terminate();
        if (!waitForFinished())
            kill();
    }
};

// The real player, with a home folder of its own.
class Player {
public:
    Player() {
        environment.remove(u"KESTOVAR_KEY_FILE"_s);
        environment.insert(u"XDG_DATA_HOME"_s, path(u"data"_s));
        environment.insert(u"XDG_RUNTIME_DIR"_s, home_.path());
        // Font discovery keeps its tables until the process ends.
        write(u"leaks"_s, "leak:libfontconfig\n");
        environment.insert(u"LSAN_OPTIONS"_s,
                           u"print_suppressions=0:suppressions="_s + path(u"leaks"_s));
    }

    QString path(const QString& name) const { return home_.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) const {
        replaceFile(path(name), bytes);
    }

    void start(const QStringList& arguments) {
        output.clear();
        heard_ = 0;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QString::fromUtf8(KESTOVAR_BINARY_DIR "/bin/kestovar"), arguments);
    }

    // Waits until it has printed `text`, after what was last waited for.
    testing::AssertionResult says(const QByteArray& text) {
        runUntil([&] {
            output += process.readAll();
            return output.indexOf(text, heard_) >= 0 || process.state() == QProcess::NotRunning;
        });
        const qsizetype at = output.indexOf(text, heard_);
        if (at < 0)
            return testing::AssertionFailure() << "it said:\n" << output.constData();
        heard_ = at + text.size();
        return testing::AssertionSuccess();
    }

    // Waits for it to end; -1 when it crashes, or does not end.
    int status() {
        const bool ended = runUntil([&] { return process.state() == QProcess::NotRunning; });
        output += process.readAll();
        return ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

private:
    QTemporaryDir home_;
    qsizetype heard_ = 0;

public:
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    Process process;
    QByteArray output;
};

} // namespace kv
