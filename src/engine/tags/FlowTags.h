/*
 * Declares the handlers behind the flow tags, which work on one shared ScriptState and on the
 * interpreter that runs it.
 */
#pragma once

#include "script/Script.h"
#include "script/SimpleParser.h"
#include "script/TagTable.h"

namespace kv {

class Interpreter;
class ReadMarks;
class ScriptCache;
class ScriptEvents;
struct ScriptState;

// Jumps, calls, conditions and macros.
class FlowTags {
public:
    // Held by reference, so these objects must outlive the FlowTags and the handlers it registers.
    struct Uses {
        TagTable& hTag;
        ScriptState& state;
        Interpreter& interpreter;
        ScriptCache& scripts;
        ScriptEvents& events;
        ReadMarks& marks;
        const Variables& variables;
        Table& mp;
    };

    // The registered handlers keep a pointer to this object, so it must stay where it is.
    explicit FlowTags(Uses uses);

private:
    bool jump(Table& hArg);
    bool call(Table& hArg);
    bool return_(Table& hArg);
    bool pop_stack(Table& hArg);

    bool if_(Table& hArg);
    // On entry chosen is set if the [if] itself held; on return it is the first token of the
    // branch to run, or empty.
    const IfBlock& scanIfBlock(std::optional<unsigned>& chosen);
    void chooseIn(const IfBlock& block, std::optional<unsigned>& chosen);
    bool opens(const Tag& tag);
    bool endif(Table& hArg);
    bool holds(const QString& exp);

    bool macro(Table& hArg);
    bool endmacro(Table& hArg);
    // Call it while the index stands at the first token of the body.
    TagHandler macroHandler(const QString& name);

    bool char2macro(Table& hArg);
    bool bracket2macro(Table& hArg);
    bool auto_pager(Table& hArg);
    void checkMacroCharacter(const QString& character, const QString& attribute,
                             QStringView kind) const;
    void checkDefined(QStringView tag, const QString& name) const;

    Uses uses_;
    ScriptState& state_;
    SimpleParser parserCond;
};

} // namespace kv
