#pragma once

// Reads the ruby notation, and hands on a text as plain characters and ruby groups:
//
//   ｜カタカナ《かたかな》  the base is all that follows the bar
//   送り仮名《がな》        the base is the run of kanji with its okurigana, or else one character
//   漢字《かん じ》         a ruby for each character
//   漢字《*》  漢字《*・》   emphasis dots

#include "core/Table.h"

namespace kv {

class RubySpliter {
public:
    using PutCh = std::function<void(const QString& text, const QString& ruby)>;
    // Told, after each character or group, the position of its last 16-bit unit in the text.
    using AutoPage = std::function<void(qsizetype position)>;

    // `sesame` is the emphasis dot, which all splitters share.
    RubySpliter(QString& sesame, PutCh putCh, AutoPage fncAutoPage)
        : sesame(sesame), putCh(std::move(putCh)), fncAutoPage(std::move(fncAutoPage)) {}

    void setting(const Table& hArg) { sesame = hArg.text(u"sesame", sesame); }
    const QString& getSesame() const { return sesame; }

    void putTxt(const QString& text);
    void putTxtRb(const QString& base, const QString& ruby);

private:
    void putPlain(const QString& text, qsizetype from, qsizetype to);

    QString& sesame;
    PutCh putCh;
    AutoPage fncAutoPage;
};

} // namespace kv
