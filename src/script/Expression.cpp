/*
 * Evaluates a parsed expression by walking its nodes. Evaluation::of chooses by operator and
 * recurses into the operands, while unary and binary work on values already computed. The walk
 * shares one flag, cut_: indexed sets it when a truthy variable ends the reading of the text,
 * chain then stops with what it has, and a construct that still awaits its closing part fails.
 * Each call of evaluate starts a fresh walk and leaves the tree unchanged.
 */
#include "script/Expression.h"

#include "core/Error.h"

#include <QRegularExpression>

#include <cmath>
#include <compare>

namespace kv {

namespace {

using Op = Expression::Op;
using Node = Expression::Node;

// Void has no case of its own: its operand has been evaluated by the time the default returns an
// empty Value.
Value unary(Op op, const Value& a) {
    switch (op) {
    case Op::TypeOf:
        return a.typeOf();
    case Op::Plus:
        return a.toNumber();
    case Op::Negate:
        return -a.toNumber();
    case Op::Complement:
        return ~a.toInt32();
    case Op::Not:
        // Goes by way of a number, so for the text "0" it is the truth of 0 that is inverted.
        return !Value(a.toNumber()).toBoolean();
    default:
        return {};
    }
}

Value binary(Op op, const Value& a, const Value& b) {
    switch (op) {
    case Op::Or:
        // The result is one of the operands, not a boolean, and both were evaluated before the
        // choice.
        return a.toBoolean() ? a : b;
    case Op::And:
        return a.toBoolean() ? b : a;
    case Op::BitOr:
        return a.toInt32() | b.toInt32();
    case Op::BitXor:
        return a.toInt32() ^ b.toInt32();
    case Op::BitAnd:
        return a.toInt32() & b.toInt32();
    case Op::StrictEqual:
        return a == b;
    case Op::StrictUnequal:
        return a != b;
    case Op::Equal:
        return looselyEquals(a, b);
    case Op::Unequal:
        return !looselyEquals(a, b);
    case Op::LessOrEqual:
        // If the two values are unordered, all four comparisons are false.
        return std::is_lteq(compare(a, b));
    case Op::GreaterOrEqual:
        return std::is_gteq(compare(a, b));
    case Op::Less:
        return std::is_lt(compare(a, b));
    case Op::Greater:
        return std::is_gt(compare(a, b));
    case Op::ShiftRightLogical:
        // The count wraps at 32, so 33 shifts by 1; C++ leaves a shift by the full width
        // undefined.
        return a.toUint32() >> (b.toUint32() % 32);
    case Op::ShiftLeft:
        return a.toInt32() << (b.toUint32() % 32);
    case Op::ShiftRight:
        return a.toInt32() >> (b.toUint32() % 32);
    case Op::Add: {
        Value sum = add(a, b);
        if (const QString* text = sum.asText())
            checkTextLength(text->size());
        return sum;
    }
    case Op::Subtract:
        return a.toNumber() - b.toNumber();
    case Op::Multiply:
        return a.toNumber() * b.toNumber();
    case Op::Divide:
        return a.toNumber() / b.toNumber();
    case Op::Remainder:
        return std::fmod(a.toNumber(), b.toNumber());
    case Op::DivideWhole:
        return toInt32(a.toNumber() / b.toNumber());
    default:
        // The comma has no case of its own and gives its right operand.
        return b;
    }
}

class Evaluation {
public:
    explicit Evaluation(const Variables& variables) : variables_(variables) {}

    Value of(const Node& node) {
        switch (node.op) {
        case Op::Literal:
        case Op::Member:
            return node.value;
        case Op::Template:
            return embedVariables(node.value.toString());
        case Op::Variable:
            return node.operands.empty() ? variables_.getVal(node.variable) : indexed(node);
        case Op::Group:
        case Op::Index:
            return enclosed(node);
        case Op::Chain:
            return chain(node);
        case Op::Conditional:
            return conditional(node);
        case Op::Fail:
            throw SyntaxFault(node.value.toString(), node.at);
        default:
            return unary(node.op, of(node.operands[0]));
        }
    }

private:
    Value chain(const Node& node) {
        Value value = of(node.operands[0]);
        // With a = 5, `1 + a[0] + 2` is 6: the operator whose operand was cut is still applied,
        // the ones after it are not.
        for (auto link = node.operands.begin() + 1; link != node.operands.end() && !cut_; ++link)
            value = binary(link->op, value, of(link->operands[0]));
        return value;
    }

    // Both branches are evaluated, whatever the condition.
    Value conditional(const Node& node) {
        Value condition = of(node.operands[0]);
        // A cut in the condition makes the condition the result. After a cut in the second operand
        // the rest cannot be reached, which is an error; in the last one nothing has to follow, so
        // a cut there does no harm.
        if (cut_)
            return condition;
        const Value whenTrue = of(node.operands[1]);
        failIfCut(node);
        const Value whenFalse = of(node.operands[2]);
        return condition.toBoolean() ? whenTrue : whenFalse;
    }

    Value enclosed(const Node& node) {
        Value value = of(node.operands[0]);
        failIfCut(node);
        // A second operand is evaluated after the first, and its value replaces the first one's.
        return node.operands.size() == 1 ? value : of(node.operands[1]);
    }

    void failIfCut(const Node& node) const {
        if (cut_)
            throw Error(Expression::unclosed(node.op, u"["));
    }

    Value indexed(const Node& node) {
        Value whole = variables_.getVal(node.variable);
        cut_ = whole.toBoolean();
        if (cut_)
            return whole;
        // With a falsy `a` the steps build a longer name instead, so `a[1]` looks up `a.1`.
        QString name = node.variable.written;
        for (const Node& step : node.operands)
            name += u'.' + of(step).toString();
        return variables_.getVal(name);
    }

    QString embedVariables(QString text) const {
        static const QRegularExpression forms[] = {
            QRegularExpression(uR"re(\$([^$#,\s"'{}\[\]()<>/\\]+))re"_s),
            QRegularExpression(uR"re(#\{([^}]+)\})re"_s)};
        // The second form runs over the result of the first, so a `#{b}` inside the value of `$a`
        // is replaced too. `text` is reassigned only after the matches are used up, which keeps
        // their offsets valid.
        for (const QRegularExpression& form : forms) {
            QString result;
            qsizetype copied = 0;
            for (const QRegularExpressionMatch& match : form.globalMatch(text)) {
                result += QStringView(text).sliced(copied, match.capturedStart() - copied);
                result += variables_.getVal(match.captured(1)).toString();
                checkTextLength(result.size());
                copied = match.capturedEnd();
            }
            text = result + text.sliced(copied);
        }
        return text;
    }

    const Variables& variables_;
    bool cut_ = false;
};

} // namespace

Value Expression::evaluate(const Variables& variables) const {
    return Evaluation(variables).of(root_);
}

} // namespace kv
