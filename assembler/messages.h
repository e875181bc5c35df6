// The assembler's diagnostic messages.  Each has a kind: error, warning or fatal.
#pragma once
#include <cstdint>

// Keeps the identifier, severity and wording of each diagnostic together in one list, and
// generates from it both the enumeration that callers name and the table that holds the details.
// The list is expanded twice, each time with a different helper macro, so the two results have the
// same order and length. A caller passes a Msg value around, and message() turns it into its kind
// and text by using the value as an index. Nothing here prints or stops a run: the kind is only
// data for the reporting code. The table is constant, so lookups share no changing state and need
// no set-up call.
enum class MsgKind : uint8_t { Error = 0, Warning = 1, Fatal = 2 };

// Each entry is X(name, kind, text), and its place in the list becomes both its Msg value and its
// table index, so adding, removing or moving a message takes one edit here and renumbers those
// after it. Names must be unique, since they become enumerators. The commas in a text such as the
// INCCOL one do not split the arguments because they are inside the quotes. Limits quoted in the
// texts, such as 32 levels or 16384 bytes, are plain wording: they do not follow constants like
// MAX_LEVELS or MACROBUF_SIZE and must be changed along with them. All lines but the last need the
// trailing backslash, and a // comment before one would swallow the following entries.
#define TORVAX_MESSAGES(X)                                                                      \
    X(CantFindSource, Fatal, "Can't find source file \"")                                       \
    X(NoMemory, Fatal, "Can't allocate any more memory.")                                       \
    X(ReptsUnbalanced, Fatal, "Repts unbalanced at end of file.")                               \
    X(TooManyIfs, Fatal, "Conditionals unbalanced - Too many IFs.")                             \
    X(TooManyEndcsFatal, Fatal, "Conditionals unbalanced - Too many ENDCs.")                    \
    X(OutOfLevels, Fatal, "Out of source levels. (Max is 32.)")                                 \
    X(InvalidSourceType, Fatal, "Invalid source type(report this)")                             \
    X(ErrorInDeferror, Fatal, "Error in DEFERROR string.")                                      \
    X(TooManyErrors, Fatal, "Too many errors.")                                                 \
    X(UserFail, Fatal, "User assembly fail.")                                                   \
    X(OutOfLocal, Fatal, "Out of local label memory(Put a parent label in).")                   \
    X(NeedMacroMemory, Fatal, "Need memory for macro definitions")                              \
    X(MissingEndm, Fatal, "Missing ENDM")                                                       \
    X(UnknownBlock, Fatal, "Unknown object block.. (REPORT THIS).")                             \
    X(LineTooLong, Fatal, "Source line longer than 32768 bytes.")                               \
    X(TooMuchRereading, Fatal, "Repeats and macro expansions reread more than 1 GB of text.")  \
    X(TooManyDiagnostics, Fatal, "More than 262144 errors and warnings.")                      \
    X(IllegalChar, Error, "Illegal character in symbol")                                        \
    X(ExtraChars, Error, "Extra characters at end of line")                                     \
    X(DefinedTwice, Error, "Symbol defined twice")                                              \
    X(MustEvaluate, Error, "Expression must evaluate")                                          \
    X(BadParameter, Error, "Bad parameter specified")                                           \
    X(MissingOpenQuotes, Error, "Missing opening quotes")                                       \
    X(MissingEndQuotes, Error, "Missing ending quotes")                                         \
    X(NeedLabel, Error, "EQU/SET must have a label")                                            \
    X(NoPublicLocal, Error, "No PUBLIC local symbols allowed")                                  \
    X(NoExternLocal, Error, "No EXTERN local symbols allowed")                                  \
    X(PublicIsExtern, Error, "PUBLIC is already an EXTERN")                                     \
    X(ExternIsPublic, Error, "EXTERN is already a PUBLIC")                                      \
    X(MissingSingleQuote, Error, "Missing single quote")                                        \
    X(MissingExpression, Error, "Missing expression")                                           \
    X(IllegalBase, Error, "Illegal base in expression")                                         \
    X(IllegalOperator, Error, "Illegal operator in expression")                                 \
    X(UnbalancedBrackets, Error, "Unbalanced brackets")                                         \
    X(ShiftTooLarge, Error, "Shift is too large")                                               \
    X(TooManyDigits, Error, "Number has too many digits")                                       \
    X(DivideByZero, Error, "Divide by zero")                                                    \
    X(ModRange, Error, "First mod parameter must be 1-65535")                                   \
    X(CantFindSymbol, Error, "Can't find symbol")                                               \
    X(BadByteSize, Error, "Bad byte size")                                                      \
    X(BadWordSize, Error, "Bad word size")                                                      \
    X(JumpTooBig, Error, "Jump too big")                                                        \
    X(NegativeAddress, Error, "Negative address")                                               \
    X(TooBigForDp, Error, "Too big for direct page")                                            \
    X(NoSuchEa, Error, "No such effective address or syntax error")                             \
    X(ExtInImmediate, Error, "Extension specified in immediate EA mode")                        \
    X(DifferentBank, Error, "JMP/JSR to a different bank")                                      \
    X(IllegalExtern, Error, "Illegal EXTERN use")                                               \
    X(RepSepImmediate, Error, "REP and SEP can only use immediate data")                        \
    X(BadValue, Error, "Bad value specified")                                                   \
    X(InvalidDbr, Error, "Invalid DBR defined")                                                 \
    X(BadKestoValue, Error, "Bad Kesto value")                                                  \
    X(BadKestoRegister, Error, "Bad Kesto register")                                            \
    X(BadSeparator, Error, "Bad seperator")                                                     \
    X(OpenBracketExpected, Error, "[ expected")                                                 \
    X(CloseBracketExpected, Error, "] expected")                                                \
    X(OddBoundary, Error, "LMS/SMS on odd boundary")                                            \
    X(PrematureEnd, Error, "Premature end of file,  missing ENDC")                              \
    X(MissingDoubleQuote, Error, "Missing double quote")                                        \
    X(TooManyEndcs, Error, "Too many ENDC's")                                                   \
    X(UnknownInstruction, Error, "Unknown instruction")                                         \
    X(MacroDefinedTwice, Error, "Macro defined twice")                                          \
    X(BadSize, Error, "Bad size Must be L,W,D,N")                                               \
    X(AngledBracket, Error, "Angled bracket missing from paramater")                            \
    X(TooManyParams, Error, "Too many parameters specified")                                    \
    X(CantFindParam, Error, "Cannot find macro parameter")                                      \
    X(NotInMacro, Error, "Not in a macro")                                                      \
    X(SpuriousEndm, Error, "Spurious ENDM")                                                     \
    X(BadReptCount, Error, "Bad REPT count")                                                    \
    X(TooManyRepts, Error, "Too many repts")                                                    \
    X(TooManyEndrs, Error, "Too many endrs")                                                    \
    X(ReptsLocal, Error, "REPTS must be local to file")                                         \
    X(ReptReload, Error, "Error reloading REPT source chunk")                                   \
    X(NotInRept, Error, "Not in REPT loop")                                                     \
    X(NotEnoughIrps, Error, "Not enough IRP's for the REPT loop")                               \
    X(QuoteBuddy, Error, "Looking for a quote buddy")                                           \
    X(InvalidArray, Error, "Invalid array")                                                     \
    X(StringTooLong, Error, "String too long for array")                                        \
    X(CantOpenFile, Error, "Can't open file")                                                   \
    X(ExpectedInccol, Error, "Expected INCCOL <NAME>,start pal,end pal")                        \
    X(UnknownOption, Error, "Unknown option")                                                   \
    X(CantOpenMap, Error, "Can't open MAP file!")                                               \
    X(CantAllocIncbin, Error, "Can't allocate incbin buffer")                                   \
    X(NameTooLong, Error, "Name longer than 254 characters")                                    \
    X(ExpressionTooLong, Error, "Expression too long")                                          \
    X(OperandTooLong, Error, "Operand too long")                                                \
    X(MacroNoName, Error, "MACRO must have a label")                                            \
    X(MacroBufFull, Error, "Macro expansions need more than 16384 bytes")                       \
    X(ParamNamesTooLong, Error, "Parameter names longer than 2048 bytes")                       \
    X(BadRadix, Warning, "Bad radix specified in PRINTF expression")                            \
    X(BadHexPrintf, Warning, "Bad hex number in printf string")                                 \
    X(BadPercent, Warning, "Bad PRINTF %command, Look at kelm.doc")                             \
    X(BadLeading, Warning, "Bad PRINTF leading character")                                      \
    X(BadField, Warning, "Bad field")                                                           \
    X(InvalidString, Warning, "Invalid string")

// The enumerators get no explicit values, so they count up from 0 in list order: CantFindSource is
// 0, NoMemory is 1, ReptsUnbalanced is 2. That numbering is what makes a Msg usable as a table
// index, so an enumerator must not be added here by hand or given a value of its own. Being
// scoped, general names such as BadValue or NameTooLong do not clash with others, and turning one
// into a number takes a cast.
enum class Msg : uint16_t {
// Keeps just the name and drops the kind and text, so X(NoMemory, Fatal, "...") becomes
// "NoMemory,". The comma left after the last entry is allowed in an enumerator list. The helper is
// undefined straight after use so that it does not leak into the files that include this header.
#define TORVAX_MSG_ENUM(name, kind, text) name,
    TORVAX_MESSAGES(TORVAX_MSG_ENUM)
#undef TORVAX_MSG_ENUM
};

// The table fills this structure by position, kind first and then text, so the order of the two
// members must match the braces in TORVAX_MSG_INFO. A further member would need a further argument
// in the list entries or a default value.
struct MessageInfo {
    // Changing a message's kind does not change which routine a caller picks: the macro code
    // itself chooses fatal for MissingEndm and ERROR_ROUT for SpuriousEndm, so the entry and its
    // callers have to be changed together.
    MsgKind kind;
    // Points to a string literal, which lasts for the whole run and must not be freed or written
    // to. The texts carry no line end, which is why the MAP writer sends "\r\n" itself after
    // printing one.
    const char* text;
};

// The size is taken from the list, giving one element per enumerator. The helper puts the kind
// after MsgKind::, so a list entry writes just Fatal, Error or Warning, and a misspelt kind fails
// to compile. For example, the second entry becomes {MsgKind::Fatal, "Can't allocate any more
// memory."} at index 1, the value of Msg::NoMemory.
constexpr MessageInfo MESSAGES[] = {
#define TORVAX_MSG_INFO(name, kind, text) {MsgKind::kind, text},
    TORVAX_MESSAGES(TORVAX_MSG_INFO)
#undef TORVAX_MSG_INFO
};

// The value is used as an index with no range check, so it must be one of the named enumerators
// and not a number cast to Msg. The result refers to the table element itself, so it stays valid
// for the whole run and nothing is copied. Msg::CantFindSource, for instance, casts to 0 and
// yields the first element.
constexpr const MessageInfo& message(Msg m) { return MESSAGES[static_cast<uint16_t>(m)]; }
