/*
 * Converts a flow to XML and back. The exporter walks the atoms, opens a link element where the
 * link changes, and joins neighbouring atoms of the same kind and style into one span. The
 * importer undoes this, gathering atoms in a list of its own and handing them to the flow once the
 * whole document has proved well-formed. Both are made afresh for each call, as their reader,
 * writer and link state serve one pass.
 */
#include "text/Markup.h"

#include "core/Error.h"
#include "runtime/display/Characters.h"
#include "text/Link.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace kv {
namespace {

constexpr QStringView kNamespace = u"urn:kestovar:text-layout";
// Marks the one-space span that the exporter puts before each tcy element. The importer knows it
// by this id and drops it, or each round trip would add a space to the text.
constexpr QStringView kTcySpacerId = u"tcy緩衝";
// By Link::State.
constexpr std::array<QStringView, 3> kLinkFormats{u"linkNormalFormat", u"linkHoverFormat",
                                                  u"linkActiveFormat"};

// Scripts can type what XML cannot hold.
QString fitForXml(QString text) {
    // Going through UTF-8 and back gets rid of surrogates that have no partner. The loop below
    // works on single UTF-16 units and would let them pass.
    if (!text.isValidUtf16())
        text = QString::fromUtf8(text.toUtf8());
    // Tab and line feed stay, while a carriage return is replaced although XML allows it. U+0007
    // and U+FFFE, for example, both become U+FFFD.
    for (QChar& c : text)
        if ((c < u' ' && c != u'\t' && c != u'\n') || c > u'\uFFFD')
            c = QChar::ReplacementCharacter;
    return text;
}

Table attributesOf(const QXmlStreamReader& reader) {
    Table attributes;
    // With namespace processing off, the declaration shows up as a plain attribute. The exporter
    // adds it by itself, so it is kept out of the flow's root.
    for (const QXmlStreamAttribute& attribute : reader.attributes())
        if (attribute.qualifiedName() != u"xmlns")
            attributes.set(attribute.qualifiedName().toString(), attribute.value().toString());
    return attributes;
}

class Exporter {
public:
    Exporter(const TextFlow& flow, QString& markup) : flow_(flow), xml_(&markup) {}

    void write(bool withText) {
        // A copy, so that the namespace is not added to the flow's own root.
        Table root = flow_.root();
        root.set(u"xmlns", kNamespace.toString());
        open(u"TextFlow", root);
        open(u"p", {{u"id", FLOW_HONBUN.toString()}});
        // An empty flow still gets one empty span, which the importer reads as no text.
        if (withText && !flow_.empty())
            writeAtoms();
        else
            writeLeaf(u"span", {});
        close();
        close();
    }

private:
    void open(QStringView name, const Table& attributes) {
        xml_.writeStartElement(name.toString());
        for (const auto& [key, value] : attributes)
            xml_.writeAttribute(key, fitForXml(value.toString()));
    }

    void close() { xml_.writeEndElement(); }

    void writeLeaf(QStringView name, const Table& attributes, const QString& text = {}) {
        open(name, attributes);
        if (!text.isEmpty())
            xml_.writeCharacters(fitForXml(text));
        close();
    }

    // Links are told apart by object and not by address, so two neighbouring links to the same
    // place become two elements. A run from writeFrom cannot cross a link's edge, because
    // looksAlike compares the link too. For two atoms in a link and a third outside it, the
    // element closes just before the third.
    void writeAtoms() {
        const Link* link = nullptr;
        for (std::size_t i = 0; i < flow_.size();) {
            if (flow_[i].link.get() != link) {
                if (link)
                    close();
                link = flow_[i].link.get();
                if (link)
                    openLink(*link);
            }
            i = writeFrom(i);
        }
        if (link)
            close();
    }

    void openLink(const Link& link) {
        Table attributes;
        if (!link.href.isEmpty())
            attributes.set(u"href", link.href);
        if (!link.target.isEmpty())
            attributes.set(u"target", link.target);
        open(u"a", attributes);
        // The formats are written in the order of Link::State, by which the importer's index into
        // looks is also found.
        for (std::size_t state = 0; state < kLinkFormats.size(); ++state) {
            const Link::Look& look = link.looks[state];
            writeLeaf(kLinkFormats[state],
                      {{u"color", colorText(look.color)},
                       {u"textAlpha", look.alpha},
                       {u"textDecoration", look.underline ? u"underline"_s : u"none"_s}});
        }
    }

    // Writes one element, and returns the index of the first atom that it does not hold.
    std::size_t writeFrom(std::size_t index) {
        // The index moves on before anything else, so each call takes at least one atom and the
        // loop in writeAtoms comes to an end.
        const Atom& atom = flow_[index++];
        if (const auto& picture = atom.picture) {
            writeLeaf(u"img", {{u"id", picture->id},
                               {u"source", picture->source},
                               {u"width", picture->size.width()},
                               {u"height", picture->size.height()}});
            return index;
        }
        Table attributes = atom.span->attributes;
        // Takes the place of the span's own background. After an import it is an ordinary
        // attribute of the span and no longer a warning.
        if (atom.warning)
            attributes.set(u"backgroundColor", colorText(*atom.warning));
        if (atom.kind == Atom::Kind::Tcy) {
            writeLeaf(u"span", {{u"id", kTcySpacerId.toString()}, {u"fontSize", 1}}, u" "_s);
            open(u"tcy", {});
            writeLeaf(u"span", attributes, atom.text);
            close();
            return index;
        }
        if (atom.hidden)
            attributes.set(u"id", SPAN_CHHIDE.toString());
        // Spans are compared by pointer, so equal attributes in two Span objects still give two
        // elements. Nothing else about an atom is compared or written; awaitsTick, for one, does
        // not survive the trip.
        const auto looksAlike = [&](const Atom& other) {
            return other.kind == atom.kind && other.span == atom.span && other.link == atom.link &&
                   other.hidden == atom.hidden && other.warning == atom.warning;
        };
        QString text = atom.text;
        for (; index < flow_.size() && looksAlike(flow_[index]); ++index)
            text += flow_[index].text;
        writeLeaf(u"span", attributes, text);
        return index;
    }

    const TextFlow& flow_;
    QXmlStreamWriter xml_;
};

class Importer {
public:
    explicit Importer(const QString& markup) : xml_(markup) { xml_.setNamespaceProcessing(false); }

    void read(TextFlow& flow) {
        // The root is taken whatever its name is. Elements that readElement does not know, such as
        // p, are passed over, but their children are still read.
        Table root = xml_.readNextStartElement() ? attributesOf(xml_) : Table();
        while (!xml_.atEnd()) {
            xml_.readNext();
            if (xml_.isStartElement())
                readElement(xml_.qualifiedName(), attributesOf(xml_));
            else if (xml_.isEndElement() && xml_.qualifiedName() == u"a")
                link_.reset();
            else if (xml_.isEndElement() && xml_.qualifiedName() == u"tcy")
                inTcy_ = false;
        }
        // An error may turn up as late as the last token, so this check has to stay ahead of the
        // first change to the flow.
        if (xml_.hasError())
            throw Error(u"文字レイヤのマークアップが壊れています（%1）"_s.arg(xml_.errorString()),
                        Error::Kind::Syntax);
        flow.clear();
        flow.setRoot(std::move(root));
        // The atoms go straight into the flow with their line feeds as recorded, and the line
        // breaker's cursor does not move.
        for (Atom& atom : atoms_)
            flow.append(std::move(atom));
    }

private:
    void readElement(QStringView name, Table attributes) {
        // The name is a view into the reader, so it has to be compared before a branch reads on.
        const auto state = std::ranges::find(kLinkFormats, name);
        if (name == u"span") {
            readSpan(std::move(attributes));
        } else if (name == u"img") {
            readPicture(attributes);
        } else if (name == u"tcy") {
            inTcy_ = true;
        } else if (name == u"a") {
            link_ = std::make_shared<Link>();
            link_->href = attributes.text(u"href");
            link_->target = attributes.text(u"target");
        } else if (link_ && state != kLinkFormats.end()) {
            TextFormat format;
            format.apply(attributes);
            // The whole look is replaced by what a fresh TextFormat holds after taking the
            // attributes, and nothing of the link's default look remains.
            link_->looks[std::size_t(state - kLinkFormats.begin())] = {
                format.color, format.textAlpha, format.underline};
        }
    }

    // No reveal goes with the text, so what was still hidden shows.
    void readSpan(Table attributes) {
        const QString id = attributes.text(u"id");
        // This also consumes the end tag, so the loop in read never sees a span close.
        const QString text = xml_.readElementText(QXmlStreamReader::SkipChildElements);
        if (id == kTcySpacerId || text.isEmpty())
            return;
        if (id == SPAN_CHHIDE)
            attributes.remove(u"id");
        // All characters of the element share one Span object, which lets a later export join them
        // into one element again. A span of three characters gives three atoms and is written back
        // as one.
        const auto span = std::make_shared<Span>(std::move(attributes));
        if (inTcy_)
            atoms_.push_back({Atom::Kind::Tcy, text, span, link_});
        else
            for (const QStringView character : charactersOf(text))
                atoms_.push_back({Atom::Kind::Character, character.toString(), span, link_});
    }

    void readPicture(const Table& attributes) {
        const auto side = [&](Key name) {
            const double length = attributes.get(name).toNumber();
            // Written so that NaN fails the comparison and becomes 0, as do zero and negative
            // lengths. Larger ones, infinity included, are cut to the longest side.
            return length > 0 ? std::min(length, InlinePicture::kLongestSide) : 0;
        };
        auto picture = std::make_shared<InlinePicture>();
        picture->id = attributes.text(u"id");
        picture->source = attributes.text(u"source");
        picture->size = {side(u"width"), side(u"height")};
        atoms_.push_back({Atom::Kind::Picture, {}, std::make_shared<Span>(), link_, picture});
    }

    QXmlStreamReader xml_;
    std::vector<Atom> atoms_;
    std::shared_ptr<Link> link_;
    bool inTcy_ = false;
};

} // namespace

Table parseAttributeList(const QString& list) {
    if (list.isEmpty())
        return {};
    QXmlStreamReader xml(u"<span "_s + list + u"/>"_s);
    xml.setNamespaceProcessing(false);
    Table attributes = xml.readNextStartElement() ? attributesOf(xml) : Table();
    // Reading on to the end finds errors behind the first element. A list that closes the element
    // early and begins another would otherwise lose its second half without a word.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        throw Raised(
            u"layoutの書式が異常【%1】です。名前=\"値\" を空白で区切って下さい"_s.arg(list));
    return attributes;
}

QString exportMarkup(const TextFlow& flow, bool withText) {
    QString markup;
    Exporter(flow, markup).write(withText);
    return markup;
}

void importMarkup(TextFlow& flow, const QString& markup) {
    Importer(markup).read(flow);
}

} // namespace kv
