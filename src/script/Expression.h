#pragma once

// A parsed expression. The language is defined as if it were evaluated while being read, and two
// things here keep to that. A syntax error is a node that fails when evaluation reaches it, so what
// stands before it is looked up first. And `a[i]` with a truthy `a` is just `a`, with the rest of
// the text left unread, so evaluation can be cut short at any variable.

#include "core/Error.h"
#include "script/Variables.h"

namespace kv {

// A syntax error that evaluation reached, and where in the expression's text it lies, so that a
// report can point there in a long line.
class SyntaxFault : public Error {
public:
    SyntaxFault(const QString& message, qsizetype at) : Error(message), at_(at) {}
    qsizetype at() const { return at_; }

private:
    qsizetype at_;
};

class Expression {
public:
    explicit Expression(QStringView text);

    // Fails with an Error for bad syntax; what a look-up throws passes through.
    Value evaluate(const Variables& variables) const;

    enum class Op {
        Literal,
        Template,
        Variable,
        Index,
        Member,
        Group,
        Chain,
        Conditional,
        Fail,
        Void,
        TypeOf,
        Plus,
        Negate,
        Complement,
        Not,
        Comma,
        Or,
        And,
        BitOr,
        BitXor,
        BitAnd,
        StrictEqual,
        StrictUnequal,
        Equal,
        Unequal,
        LessOrEqual,
        GreaterOrEqual,
        Less,
        Greater,
        ShiftRightLogical,
        ShiftLeft,
        ShiftRight,
        Add,
        Subtract,
        Multiply,
        Divide,
        Remainder,
        DivideWhole,
    };

    struct Node {
        Op op = Op::Literal;
        Value value = {}; // a literal, a template's text, a member's name or a failure's message
        VariableName variable = {};
        // In a chain: the first operand, then one node for each operator with its right operand.
        std::vector<Node> operands = {};
        qsizetype at = 0; // where a failure stands in the text
    };

    // The message for a group, index or conditional that `found` stands in the way of closing.
    static QString unclosed(Op op, QStringView found);

private:
    Node root_;
};

} // namespace kv
