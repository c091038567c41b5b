/*
 * Turns the text of an expression into a tree of nodes by recursive descent. Blanks outside
 * quotation marks are stripped first; then each rule, from comma sequences down to literals and
 * names, takes what it reads off the front of one shared remainder. A syntax error is not thrown
 * here but becomes a Fail node, and the remainder is emptied so that the rules still open end by
 * themselves. After a failure the text is walked again, to move failure positions back to the text
 * as written.
 */
#include "script/Blank.h"
#include "script/Expression.h"

namespace kv {

namespace {

using Op = Expression::Op;
using Node = Expression::Node;

constexpr int kDeepestNesting = 100;

struct Operator {
    QStringView sign;
    Op op;
    int level; // higher binds tighter
};

// A sign comes before any that it begins with.
constexpr Operator kBinary[] = {
    {u"||", Op::Or, 0},
    {u"&&", Op::And, 1},
    {u"|", Op::BitOr, 2},
    {u"^", Op::BitXor, 3},
    {u"&", Op::BitAnd, 4},
    {u"===", Op::StrictEqual, 5},
    {u"!==", Op::StrictUnequal, 5},
    {u"==", Op::Equal, 5},
    {u"!=", Op::Unequal, 5},
    {u">>>", Op::ShiftRightLogical, 7},
    {u"<<", Op::ShiftLeft, 7},
    {u">>", Op::ShiftRight, 7},
    {u"<=", Op::LessOrEqual, 6},
    {u">=", Op::GreaterOrEqual, 6},
    {u"<", Op::Less, 6},
    {u">", Op::Greater, 6},
    {u"+", Op::Add, 8},
    {u"-", Op::Subtract, 8},
    {u"*", Op::Multiply, 9},
    {u"/", Op::Divide, 9},
    {u"%", Op::Remainder, 9},
    {u"¥", Op::DivideWhole, 9},
};

// "++" must stand before "+" and "--" before "-", since the first sign that the text begins with
// is taken. The signs marked Fail are recognised only to be reported as not implemented.
constexpr std::pair<QStringView, Op> kUnary[] = {
    {u"delete", Op::Fail}, {u"void", Op::Void},    {u"typeof", Op::TypeOf},
    {u"++", Op::Fail},     {u"--", Op::Fail},      {u"+", Op::Plus},
    {u"-", Op::Negate},    {u"~", Op::Complement}, {u"!", Op::Not},
};

bool isQuote(QChar c) {
    return c == u'"' || c == u'\'';
}

bool isNameCharacter(QChar c) {
    const auto within = [unit = c.unicode()](char16_t first, char16_t last) {
        return unit >= first && unit <= last;
    };
    return isWordCharacter(c) || c == u':' || c == u'.' || c == u'@' || within(0x3001, 0x30FF) ||
           within(0x31F0, 0x31FF) || within(0x3400, 0x9FFF) || within(0xF900, 0xFAFF) ||
           within(0xFF00, 0xFFEF);
}

// With `origins`, also where in `text` each character of the result came from.
QString withoutBlanks(QStringView text, std::vector<qsizetype>* origins = nullptr) {
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A quoted run ends at the same mark and may not cross a line feed. A mark without a
        // partner is kept as a single character, and the blanks after it are dropped as usual. For
        // other characters close equals i, which makes the next test false.
        const qsizetype close =
            isQuote(c) ? endOfRun(text, i + 1, [c](QChar d) { return d != c && d != u'\n'; }) : i;
        if (close > i && close < text.size() && text[close] == c) {
            result += text.sliced(i, close + 1 - i);
            if (origins)
                for (qsizetype from = i; from <= close; ++from)
                    origins->push_back(from);
            i = close;
        } else if (!isBlank(c)) {
            result += c;
            if (origins)
                origins->push_back(i);
        }
    }
    return result;
}

// Failures were placed in the text without blanks; an author counts the blanks too.
void placeFailures(Node& node, const std::vector<qsizetype>& origins) {
    if (node.op == Op::Fail)
        node.at = origins[node.at];
    for (Node& operand : node.operands)
        placeFailures(operand, origins);
}

// The views point into a string that the caller keeps alive during parsing. Nodes take copies of
// names and texts, so the tree outlives that string.
class Parser {
public:
    explicit Parser(QStringView text) : text_(text), rest_(text) {}

    bool failed() const { return failed_; }

    Node sequence() {
        Node first = conditional();
        if (!rest_.startsWith(u','))
            return first;
        Node chain = wrap(Op::Chain, std::move(first));
        while (accept(u","))
            chain.operands.push_back(wrap(Op::Comma, conditional()));
        return chain;
    }

private:
    static Node wrap(Op op, Node operand) {
        Node node{op};
        node.operands.push_back(std::move(operand));
        return node;
    }

    bool accept(QStringView sign) {
        if (!rest_.startsWith(sign))
            return false;
        rest_ = rest_.sliced(sign.size());
        return true;
    }

    template <typename Predicate>
    QStringView takeRun(Predicate belongs, qsizetype from = 0) {
        const QStringView run = rest_.first(endOfRun(rest_, from, belongs));
        rest_ = rest_.sliced(run.size());
        return run;
    }

    // Nothing after a failure is read.
    Node fail(const QString& message) {
        Node node{Op::Fail, message};
        // After a failure nothing is left to read, and a second one stands at the end.
        node.at = rest_.isNull() ? text_.size() : rest_.data() - text_.data();
        failed_ = true;
        rest_ = {};
        return node;
    }

    template <typename Rule>
    Node nested(Rule rule) {
        // depth_ counts the groups, indexes, unary signs and conditional branches now open, and
        // the one that would be the 101st fails. The recursion in binary() is not counted, as the
        // operator levels limit it to a few calls.
        if (depth_ == kDeepestNesting)
            return fail(u"too deeply nested"_s);
        ++depth_;
        Node node = (this->*rule)();
        --depth_;
        return node;
    }

    // A second operand, if there is one, is the failure for a missing closing sign.
    Node enclosed(Op op, QStringView closing) {
        Node node = wrap(op, nested(&Parser::sequence));
        // The message is built before fail() empties rest_, so it can still quote the character
        // found instead.
        if (!accept(closing))
            node.operands.push_back(fail(Expression::unclosed(op, rest_.left(1))));
        return node;
    }

    // The operands are the condition and the two branches. The last branch is read by this same
    // rule, so "1?2:3?4:5" groups as "1?2:(3?4:5)".
    Node conditional() {
        Node condition = binary(0);
        if (!accept(u"?"))
            return condition;
        Node node = wrap(Op::Conditional, std::move(condition));
        node.operands.push_back(nested(&Parser::conditional));
        node.operands.push_back(accept(u":") ? nested(&Parser::conditional)
                                             : fail(Expression::unclosed(Op::Conditional, {})));
        return node;
    }

    // Reads an operand, then operators for as long as their level is at least loosest. The right
    // side is read one level tighter, so operators of equal level stay side by side in one Chain:
    // "1*2+3" gives 1, Multiply(2), Add(3), while "1+2*3" gives 1 and the Add of a Chain of 2 and
    // Multiply(3).
    Node binary(int loosest) {
        Node chain = wrap(Op::Chain, unary());
        for (;;) {
            const auto next = std::ranges::find_if(
                kBinary, [this](const Operator& known) { return rest_.startsWith(known.sign); });
            if (next == std::end(kBinary) || next->level < loosest)
                break;
            accept(next->sign);
            chain.operands.push_back(wrap(next->op, binary(next->level + 1)));
        }
        // A lone operand is handed on without its Chain.
        return std::move(chain.operands.size() == 1 ? chain.operands.front() : chain);
    }

    Node unary() {
        for (const auto& [sign, op] : kUnary) {
            if (!accept(sign))
                continue;
            // The sign has been taken by now, so the failure is placed just after it.
            return op == Op::Fail ? fail(u"not implemented: %1"_s.arg(sign))
                                  : wrap(op, nested(&Parser::unary));
        }
        return accept(u"(") ? enclosed(Op::Group, u")") : literal();
    }

    Node literal() {
        // std::isxdigit is defined only for the values of unsigned char and EOF, so wider
        // characters are turned away first.
        const auto isHex = [](QChar c) { return c.unicode() < 128 && std::isxdigit(c.unicode()); };
        const auto isNumeral = [](QChar c) { return c == u'.' || (c >= u'0' && c <= u'9'); };
        if (accept(u"null"))
            return {Op::Literal, nullptr};
        if (accept(u"true"))
            return {Op::Literal, true};
        if (accept(u"false"))
            return {Op::Literal, false};
        if (rest_.size() > 2 && rest_.startsWith(u"0x") && isHex(rest_[2]))
            return {Op::Literal, parseInt(takeRun(isHex, 2))};
        if (const QStringView digits = takeRun(isNumeral); !digits.isEmpty())
            return {Op::Literal, parseFloat(digits)};
        if (!rest_.isEmpty() && isQuote(rest_[0])) {
            // Without a closing mark nothing is taken here, and the text falls through to the name
            // rule.
            if (const qsizetype close = rest_.indexOf(rest_[0], 1); close > 0) {
                const QString text = rest_.sliced(1, close - 1).toString();
                rest_ = rest_.sliced(close + 1);
                return {text.contains(u'$') || text.contains(u"#{") ? Op::Template : Op::Literal,
                        text};
            }
        }
        const QStringView name = takeRun(isNameCharacter);
        return name.isEmpty() ? fail(u"invalid format"_s) : variable(name);
    }

    // Collects the indexes and members after a name as operands, in order. A name takes dots into
    // itself, so "a.b" is one Variable; the Member branch is reached only after a closing bracket,
    // as in "a[0].b", which gives a with an Index and a Member.
    Node variable(QStringView name) {
        Node node{Op::Variable, {}, VariableName(name.toString())};
        for (;;) {
            if (accept(u"[")) {
                node.operands.push_back(enclosed(Op::Index, u"]"));
            } else if (accept(u".")) {
                const QString member = takeRun(isNameCharacter).toString();
                node.operands.push_back(member.isEmpty() ? fail(u"The back does not have a name"_s)
                                                         : Node{Op::Member, member});
            } else {
                return node;
            }
        }
    }

    QStringView text_;
    QStringView rest_;
    int depth_ = 0;
    bool failed_ = false;
};

} // namespace

Expression::Expression(QStringView text) {
    const QString bare = withoutBlanks(text);
    Parser parser(bare);
    root_ = parser.sequence();
    if (!parser.failed())
        return;
    std::vector<qsizetype> origins;
    withoutBlanks(text, &origins);
    // A failure may stand at the end, one past the last character. For "delete x" the bare text is
    // "deletex", the failure is at 6, and the list turns that into 7.
    origins.push_back(text.size());
    placeFailures(root_, origins);
}

QString Expression::unclosed(Op op, QStringView found) {
    if (op == Op::Group)
        return u"No match for )【%1】"_s.arg(found);
    return op == Op::Index ? u"No match for ]"_s : u"Conditional Operator: no :"_s;
}

} // namespace kv
