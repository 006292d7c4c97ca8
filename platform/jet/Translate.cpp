// The suite's SQL text (the desktop engine's dialect) rewritten for SQLite.
#include "platform/jet/JetInternal.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>

namespace platform::jet {

namespace {

// Quoted is text in double quotes, Bracket a [name] and Date text between number signs. Space also
// stands in for a dropped comment, and Punct is one operator character or two.
enum class Tok { Word, Number, String, Bracket, Quoted, Date, Space, Punct };

// Each token keeps its exact text, so join of all tokens gives back the statement minus its
// comments.
struct Token {
    Tok kind;
    QString text;
    // The literal of the statement's text that the token stands for, by its
    // number; -1 for none (or a constant of the text), kValueDependent when
    // the rest of the statement depends on the literal's value.
    int literal = -1;
    // Set only on a literal converted by storeExpression; bindLiterals copies it into out.stores
    // beside the bound value.
    char store = 0; // the kind of column that the literal is written into
};
// Distinct from -1 (no literal) and from any literal number, which starts at 0.
constexpr int kValueDependent = -2;

// Outside ASCII, any Unicode letter or digit counts, so accented names stay one word.
bool isWordChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 128)
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '$';
    return c.isLetterOrNumber();
}

// The position of the character that closes a quote or bracket opened at
// `from` (a doubled quote stands for itself); -1 when none closes it.
int closingAt(const QString& s, int from, QChar close)
{
    // Example: in 'it''s', the first quote of the doubled pair is followed by another, so both are
    // skipped and the last quote closes. Brackets and number signs have no doubling.
    const int n = int(s.size());
    int j = from + 1;
    while (j < n) {
        if (s[j] == close) {
            if ((close == QLatin1Char('\'') || close == QLatin1Char('"')) && j + 1 < n && s[j + 1] == close) {
                j += 2;
                continue;
            }
            return j;
        }
        ++j;
    }
    return -1;
}

// ".5" starts a number but a lone "." does not; the caller guarantees that i is inside the text.
bool startsNumber(const QString& s, int i)
{
    return s[i].isDigit() || (s[i] == QLatin1Char('.') && i + 1 < int(s.size()) && s[i + 1].isDigit());
}

// The end of a number that begins at `from`, and whether it is a number at
// all: a word that begins with digits ("1a") is one word, whose end it gives.
int numberEnd(const QString& s, int from, bool* isNumber)
{
    // Example: "1e5" is a number ending after the 5. "1e" keeps j at the e, which is a word
    // character, so "1e" is a word. "12abc" is a word, and "1.2.3" is taken whole as one number
    // text.
    const int n = int(s.size());
    int j = from;
    while (j < n && (s[j].isDigit() || s[j] == QLatin1Char('.')))
        ++j;
    if (j < n && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))) {
        int k = j + 1;
        if (k < n && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-')))
            ++k;
        if (k < n && s[k].isDigit()) {
            j = k;
            while (j < n && s[j].isDigit())
                ++j;
        }
    }
    *isNumber = !(j < n && isWordChar(s[j]) && !s[j].isDigit());
    if (!*isNumber)
        while (j < n && isWordChar(s[j]))
            ++j;
    return j;
}

// Splits the text into tokens; comments are dropped.
std::vector<Token> tokenize(const QString& s)
{
    std::vector<Token> out;
    const int n = s.size();
    // Each single-quoted string and each number gets the next number in the order of the text. For
    // example, "a = 'x' and b = 5" numbers 'x' as 0 and 5 as 1. Quoted names, brackets and dates
    // get none.
    int literals = 0;
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            int j = i;
            while (j < n && s[j].isSpace())
                ++j;
            out.push_back({Tok::Space, s.mid(i, j - i)});
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            // The comment runs to the end of its line and becomes one blank, so the tokens on
            // either side cannot join into one.
            while (i < n && s[i] != QLatin1Char('\n'))
                ++i;
            out.push_back({Tok::Space, QStringLiteral(" ")});
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[') || c == QLatin1Char('#')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const int j = closingAt(s, i, close);
            if (j < 0) {
                if (c == QLatin1Char('#')) { // a lone number sign is an operator of no use here
                    out.push_back({Tok::Punct, c});
                    ++i;
                    continue;
                }
                detail::fail(QStringLiteral("Syntax error in query. Incomplete query clause."));
            }
            const Tok kind = c == QLatin1Char('\'') ? Tok::String
                : c == QLatin1Char('"')             ? Tok::Quoted
                : c == QLatin1Char('[')             ? Tok::Bracket
                                                    : Tok::Date;
            // Only single-quoted strings are numbered literals here.
            out.push_back({kind, s.mid(i, j - i + 1), kind == Tok::String ? literals++ : -1});
            i = j + 1;
        } else if (startsNumber(s, i)) {
            bool number = false;
            const int j = numberEnd(s, i, &number);
            if (!number) {
                out.push_back({Tok::Word, s.mid(i, j - i)});
            } else {
                out.push_back({Tok::Number, s.mid(i, j - i), literals++});
            }
            i = j;
        } else if (isWordChar(c)) {
            int j = i;
            while (j < n && isWordChar(s[j]))
                ++j;
            out.push_back({Tok::Word, s.mid(i, j - i)});
            i = j;
        } else {
            // two-character operators stay together
            const QChar d = i + 1 < n ? s[i + 1] : QChar();
            // The pairs kept whole are <>, <=, >=, !=, == and ||.
            const bool two = (c == QLatin1Char('<') && (d == QLatin1Char('>') || d == QLatin1Char('=')))
                || ((c == QLatin1Char('>') || c == QLatin1Char('!') || c == QLatin1Char('=')) && d == QLatin1Char('='))
                || (c == QLatin1Char('|') && d == QLatin1Char('|'));
            if (two) {
                out.push_back({Tok::Punct, s.mid(i, 2)});
                i += 2;
            } else {
                out.push_back({Tok::Punct, c});
                ++i;
            }
        }
    }
    return out;
}

// The length check comes first, so a longer word that only begins with w never matches.
bool isWord(const Token& t, const char* w)
{
    const QLatin1String word(w);
    return t.kind == Tok::Word && t.text.size() == word.size() && t.text.compare(word, Qt::CaseInsensitive) == 0;
}

// Example: it's becomes 'it''s'.
QString quoteText(const QString& s)
{
    QString r = s;
    r.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

// A date between number signs: month first, day first when the first number
// cannot be a month; blanks inside are tolerated.
QString dateLiteral(const QString& tokenText)
{
    // Blanks around the separators and before AM or PM are allowed. A date that the numbers cannot
    // make valid fails with the dialect's syntax error.
    const QString inner = tokenText.mid(1, tokenText.size() - 2).trimmed();
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{1,4})\\s*[/.-]\\s*(\\d{1,2})\\s*[/.-]\\s*(\\d{1,4})"
        "(?:\\s+(\\d{1,2})(?::(\\d{1,2}))?(?::(\\d{1,2}))?\\s*([AaPp][Mm])?)?$"));
    static const QRegularExpression timeOnly(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*([AaPp][Mm])?$"));
    QDate date;
    QTime time(0, 0);
    auto readTime = [&](const QString& h, const QString& m, const QString& sec, const QString& ampm) {
        int hour = h.toInt();
        if (!ampm.isEmpty()) {
            const bool pm = ampm.startsWith(QLatin1Char('p'), Qt::CaseInsensitive);
            // Example: 12 AM gives hour 0, 12 PM gives 12 and 3 PM gives 15.
            hour = hour % 12 + (pm ? 12 : 0);
        }
        time = QTime(hour, m.toInt(), sec.toInt());
    };
    if (auto m = re.match(inner); m.hasMatch()) {
        const int a = m.captured(1).toInt(), b = m.captured(2).toInt();
        int c = m.captured(3).toInt();
        // A four-digit first number is read as year, month, day.
        if (m.captured(1).size() == 4) {
            date = QDate(a, b, c);
        } else {
            if (m.captured(3).size() <= 2)
                c += c < 30 ? 2000 : 1900;
            date = QDate(c, a, b);
            // Month first, unless that makes no valid date; then the first two numbers swap to day
            // first.
            if (!date.isValid())
                date = QDate(c, b, a);
        }
        if (m.capturedLength(4))
            readTime(m.captured(4), m.captured(5), m.captured(6), m.captured(7));
    } else if (auto t = timeOnly.match(inner); t.hasMatch()) {
        // A time alone is set on the fixed base day given here.
        date = QDate(1899, 12, 30);
        readTime(t.captured(1), t.captured(2), t.captured(3), t.captured(4));
    }
    if (!date.isValid() || !time.isValid())
        detail::fail(QStringLiteral("Syntax error in date in query expression '%1'.").arg(tokenText));
    // The date goes into the statement as quoted text in the form the database stores.
    return quoteText(QString::fromLatin1(detail::storedDateText(date, time)));
}

// Functions whose names SQLite keeps as keywords.
const QHash<QString, QString>& renamedFunctions()
{
    // These are renamed only when a "(" follows, so a column named left stays as it is.
    static const QHash<QString, QString> names = {
        {QStringLiteral("left"), QStringLiteral("jet_left")},
        {QStringLiteral("right"), QStringLiteral("jet_right")},
        {QStringLiteral("isnull"), QStringLiteral("jet_isnull")},
    };
    return names;
}

// Returns t.size() when only blanks remain.
int nextSolid(const std::vector<Token>& t, int from)
{
    int i = from;
    while (i < int(t.size()) && t[i].kind == Tok::Space)
        ++i;
    return i;
}

// The total length is reserved first, so the text is built with one allocation.
QString join(const std::vector<Token>& t, int from = 0, int to = -1)
{
    QString s;
    if (to < 0)
        to = int(t.size());
    qsizetype size = 0;
    for (int i = from; i < to; ++i)
        size += t[i].text.size();
    s.reserve(size);
    for (int i = from; i < to; ++i)
        s += t[i].text;
    return s;
}

// The SQLite form of a column type of the dialect; `rest` is what follows it.
QString columnType(const QString& word, const QString& size, QString& rest)
{
    const QString w = word.toLower();
    static const QStringList texts = {QStringLiteral("text"), QStringLiteral("varchar"), QStringLiteral("char"),
        QStringLiteral("nvarchar"), QStringLiteral("nchar"), QStringLiteral("string"), QStringLiteral("alphanumeric"),
        QStringLiteral("character")};
    static const QStringList memos = {QStringLiteral("memo"), QStringLiteral("longtext"), QStringLiteral("longchar"),
        QStringLiteral("note"), QStringLiteral("ntext")};
    static const QStringList yesNo = {QStringLiteral("yesno"), QStringLiteral("bit"), QStringLiteral("logical"),
        QStringLiteral("logical1"), QStringLiteral("boolean")};
    static const QStringList dates = {QStringLiteral("datetime"), QStringLiteral("date"), QStringLiteral("time"),
        QStringLiteral("timestamp")};
    static const QStringList longs = {QStringLiteral("long"), QStringLiteral("integer"), QStringLiteral("int"),
        QStringLiteral("integer4"), QStringLiteral("int4")};
    static const QStringList shorts = {QStringLiteral("short"), QStringLiteral("smallint"), QStringLiteral("integer2")};
    static const QStringList bytes = {QStringLiteral("byte"), QStringLiteral("tinyint"), QStringLiteral("integer1")};
    static const QStringList doubles = {QStringLiteral("double"), QStringLiteral("float"), QStringLiteral("float8"),
        QStringLiteral("number"), QStringLiteral("numeric"), QStringLiteral("decimal"), QStringLiteral("dec")};
    static const QStringList singles = {QStringLiteral("single"), QStringLiteral("real"), QStringLiteral("float4"),
        QStringLiteral("ieeesingle")};
    static const QStringList counters = {QStringLiteral("counter"), QStringLiteral("autoincrement"),
        QStringLiteral("identity")};
    static const QStringList blobs = {QStringLiteral("binary"), QStringLiteral("varbinary"),
        QStringLiteral("longbinary"), QStringLiteral("oleobject"), QStringLiteral("general"), QStringLiteral("image"),
        QStringLiteral("guid")};
    // "with compression" only changes how the old engine stored texts
    static const QRegularExpression compression(QStringLiteral("\\bwith\\s+comp(ression)?\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // The clause is removed before any return, so it never reaches SQLite whatever the type.
    rest.remove(compression);
    const QString nocase = QStringLiteral(" COLLATE ") + QLatin1String(detail::kTextCollation);
    if (texts.contains(w))
        return (w == QLatin1String("varchar") || w == QLatin1String("nvarchar") ? QStringLiteral("VARCHAR")
                                                                                 : QStringLiteral("TEXT"))
            + size + nocase;
    if (memos.contains(w))
        return QStringLiteral("LONGTEXT") + nocase;
    if (yesNo.contains(w))
        return QStringLiteral("YESNO");
    if (dates.contains(w))
        return QStringLiteral("DATETIME");
    if (longs.contains(w))
        return QStringLiteral("INTEGER");
    if (shorts.contains(w))
        return QStringLiteral("SMALLINT");
    if (bytes.contains(w))
        return QStringLiteral("TINYINT");
    if (doubles.contains(w))
        return QStringLiteral("DOUBLE");
    if (singles.contains(w))
        return QStringLiteral("REAL");
    if (w == QLatin1String("currency") || w == QLatin1String("money"))
        return QStringLiteral("CURRENCY");
    if (counters.contains(w)) {
        // A record number is never given again, also when it was the highest
        // and its row was deleted.
        static const QRegularExpression pk(QStringLiteral("\\bprimary\\s+key\\b"), QRegularExpression::CaseInsensitiveOption);
        // Any "primary key" after the type is removed, because the returned type already declares
        // it.
        rest.remove(pk);
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    if (blobs.contains(w))
        return QStringLiteral("BLOB");
    return word + size;
}

// One column definition: a name, a type and what follows.
QString columnDefinition(const std::vector<Token>& t, int from, int to, QString* typeOut = nullptr)
{
    // Text that does not look like a name followed by a type word is returned unchanged: nothing
    // at all, a table constraint, or a name with no word after it.
    int i = nextSolid(t, from);
    if (i >= to)
        return join(t, from, to);
    static const QStringList constraints = {QStringLiteral("constraint"), QStringLiteral("primary"),
        QStringLiteral("unique"), QStringLiteral("foreign"), QStringLiteral("check")};
    if (t[i].kind == Tok::Word && constraints.contains(t[i].text.toLower()))
        return join(t, from, to);
    const QString name = t[i].text;
    int j = nextSolid(t, i + 1);
    if (j >= to || t[j].kind != Tok::Word)
        return join(t, from, to);
    const QString type = t[j].text;
    int k = nextSolid(t, j + 1);
    QString size;
    // The size is rebuilt without blanks: "( 10 , 2 )" gives "(10,2)". A missing ")" leaves close
    // at to.
    if (k < to && t[k].text == QLatin1String("(")) {
        int close = k;
        while (close < to && t[close].text != QLatin1String(")"))
            ++close;
        size = QLatin1Char('(') + join(t, k + 1, close).simplified().remove(QLatin1Char(' ')) + QLatin1Char(')');
        k = close + 1;
    }
    QString rest = join(t, k, to);
    const QString sqliteType = columnType(type, size, rest);
    if (typeOut)
        *typeOut = sqliteType;
    // A text column holds at most its declared number of characters.
    if ((sqliteType.startsWith(QLatin1String("TEXT(")) || sqliteType.startsWith(QLatin1String("VARCHAR(")))) {
        bool ok = false;
        const int n = size.mid(1, size.size() - 2).toInt(&ok);
        if (ok && n > 0)
            rest += QStringLiteral(" CONSTRAINT %1 CHECK (length(%2) <= %3)").arg(QLatin1String(detail::kFieldSizeCheck), name).arg(n);
    }
    // a counter's arguments (seed, step) have no meaning here
    if (sqliteType.startsWith(QLatin1String("INTEGER PRIMARY KEY")))
        size.clear();
    // The result starts with a blank, because it follows the "(" or "," it is joined after.
    return QLatin1Char(' ') + name + QLatin1Char(' ') + sqliteType + (rest.trimmed().isEmpty() ? QString() : QLatin1Char(' ') + rest.trimmed());
}

// One outer pair of brackets, double quotes or backquotes is removed; a doubled quote inside stays
// doubled.
QString plainName(const QString& nameToken)
{
    if (nameToken.startsWith(QLatin1Char('[')) || nameToken.startsWith(QLatin1Char('"')) || nameToken.startsWith(QLatin1Char('`')))
        return nameToken.mid(1, nameToken.size() - 2);
    return nameToken;
}

// Example: a"b gives "a""b", a name in SQLite's double quotes.
QString bracketed(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Values, names and operators of the dialect in SQLite's words.
void rewriteExpressions(std::vector<Token>& t)
{
    for (int i = 0; i < int(t.size()); ++i) {
        Token& tok = t[i];
        // A word after "." names a column, as in t.true, so it is not taken for a keyword.
        const bool qualified = i > 0 && t[i - 1].text == QLatin1String(".");
        switch (tok.kind) {
        case Tok::Quoted:
            // The dialect's double-quoted text becomes single-quoted text: "say ""hi""" gives 'say
            // "hi"'. The new token carries no literal number.
            tok = {Tok::String, quoteText(tok.text.mid(1, tok.text.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\"")))};
            break;
        // The date becomes a string token with no literal number.
        case Tok::Date: tok = {Tok::String, dateLiteral(tok.text)}; break;
        case Tok::Punct:
            // & is the dialect's text join, written as || in SQLite.
            if (tok.text == QLatin1String("&"))
                tok.text = QStringLiteral("||");
            // "@@identity": the id that the connection's last insert gave
            else if (tok.text == QLatin1String("@") && i + 2 < int(t.size()) && t[i + 1].text == QLatin1String("@")
                     && isWord(t[i + 2], "identity")) {
                tok = {Tok::Word, QStringLiteral("last_insert_rowid()")};
                // The two tokens after the first @ are removed, so the loop goes on after the
                // identity word.
                t.erase(t.begin() + i + 1, t.begin() + i + 3);
            }
            break;
        case Tok::Word: {
            if (qualified)
                break;
            // True becomes -1, the runtime's value for a true boolean.
            if (isWord(tok, "true"))
                tok = {Tok::Number, QStringLiteral("-1")};
            else if (isWord(tok, "false"))
                tok = {Tok::Number, QStringLiteral("0")};
            else if (isWord(tok, "mod"))
                tok = {Tok::Punct, QStringLiteral("%")};
            else if (isWord(tok, "distinctrow"))
                tok.text = QStringLiteral("DISTINCT");
            else if (auto r = tok.text.size() <= 6 ? renamedFunctions().find(tok.text.toLower()) : renamedFunctions().end();
                     r != renamedFunctions().end()) {
                const int n = nextSolid(t, i + 1);
                if (n < int(t.size()) && t[n].text == QLatin1String("("))
                    tok.text = r.value();
            }
            break;
        }
        default: break;
        }
    }
    // "select top n …" becomes "select … limit n"
    int s = nextSolid(t, 0);
    if (s < int(t.size()) && isWord(t[s], "select")) {
        int k = nextSolid(t, s + 1);
        if (k < int(t.size()) && isWord(t[k], "distinct"))
            k = nextSolid(t, k + 1);
        if (k < int(t.size()) && isWord(t[k], "top")) {
            const int n = nextSolid(t, k + 1);
            if (n < int(t.size()) && t[n].kind == Tok::Number) {
                const QString count = t[n].text;
                t.erase(t.begin() + k, t.begin() + n + 1);
                t.push_back({Tok::Space, QStringLiteral(" ")});
                t.push_back({Tok::Word, QStringLiteral("LIMIT ") + count});
            }
        }
    }
}

// Returns -1 when only blanks come before.
int previousSolid(const std::vector<Token>& t, int from)
{
    int i = from;
    while (i >= 0 && t[i].kind == Tok::Space)
        --i;
    return i;
}

// The texts that follow every text beginning with `prefix` in the order of
// text columns ("AS" for "AR"); empty when there is none to name.
QString followingPrefix(QString prefix)
{
    while (!prefix.isEmpty()) {
        const QChar c = prefix.back().toUpper();
        prefix.chop(1);
        if (c >= QLatin1Char('0') && c < QLatin1Char('9'))
            return prefix + QChar(c.unicode() + 1);
        if (c == QLatin1Char('9'))
            return prefix + QLatin1Char('A');
        if (c >= QLatin1Char('A') && c < QLatin1Char('Z'))
            return prefix + QChar(c.unicode() + 1);
    }
    return QString();
}

// "column like 'AR%'" is also a range of the column, so that an index on the
// column serves it. Only for a pattern that begins with a letter and goes on
// with letters, digits and blanks (which order before both, as in a name
// "Rossi 12"): no number or date can match it, and every text that does lies
// in the range.
void indexableLikes(std::vector<Token>& t)
{
    // Example: "where name like 'AR%'" becomes "where (name >= 'AR' COLLATE c AND name < 'AS'
    // COLLATE c AND name like 'AR%')", with c the text collation. The like stays, so the exact
    // filter is unchanged.
    static const QRegularExpression plainPrefix(QStringLiteral("^[A-Za-z][A-Za-z0-9 ]*"));
    for (int i = 0; i < int(t.size()); ++i) {
        if (!isWord(t[i], "like"))
            continue;
        const int pat = nextSolid(t, i + 1);
        if (pat >= int(t.size()) || t[pat].kind != Tok::String)
            continue;
        const int after = nextSolid(t, pat + 1);
        // A pattern with its own escape character could give a wrong prefix, so it is left alone.
        if (after < int(t.size()) && isWord(t[after], "escape"))
            continue;
        // the operand is a column, alone between the like and what comes before it
        int col = previousSolid(t, i - 1);
        if (col < 0 || (t[col].kind != Tok::Word && t[col].kind != Tok::Bracket))
            continue;
        int colStart = col;
        // A qualified operand such as t.name or [a].[b] is taken whole, one name and dot at a
        // time.
        while (colStart >= 2 && t[colStart - 1].text == QLatin1String(".")
               && (t[colStart - 2].kind == Tok::Word || t[colStart - 2].kind == Tok::Bracket))
            colStart -= 2;
        const int before = previousSolid(t, colStart - 1);
        static const char* bounds[] = {"where", "and", "or", "not", "on", "having", "when"};
        // The operand must start the condition, right after one of these words, an opening "(" or
        // the start of the text, so it is not the tail of a larger expression such as a || b.
        const bool bounded = before < 0 || t[before].text == QLatin1String("(")
            || std::any_of(std::begin(bounds), std::end(bounds), [&](const char* w) { return isWord(t[before], w); });
        if (!bounded)
            continue;
        const QString pattern = t[pat].text.mid(1, t[pat].text.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
        // Example: '%AR' gives no prefix and is skipped; 'R_ssi' gives "R".
        const QString prefix = plainPrefix.match(pattern).captured(0);
        if (prefix.isEmpty())
            continue;
        const QString column = join(t, colStart, col + 1);
        const QString collate = QStringLiteral(" COLLATE ") + QLatin1String(detail::kTextCollation);
        QString range = column + QStringLiteral(" >= ") + quoteText(prefix) + collate;
        const QString next = followingPrefix(prefix);
        if (!next.isEmpty())
            range += QStringLiteral(" AND ") + column + QStringLiteral(" < ") + quoteText(next) + collate;
        // The range texts are written from the pattern, so a different pattern needs different
        // SQL; the statement is then not reusable.
        if (t[pat].literal >= 0)
            t[pat].literal = kValueDependent; // the range is written from it
        std::vector<Token> repl = {{Tok::Punct, QStringLiteral("(")}, {Tok::Word, range + QStringLiteral(" AND ")}};
        for (int k = colStart; k <= pat; ++k)
            repl.push_back(t[k]);
        repl.push_back({Tok::Punct, QStringLiteral(")")});
        t.erase(t.begin() + colStart, t.begin() + pat + 1);
        t.insert(t.begin() + colStart, repl.begin(), repl.end());
        // The loop resumes after the inserted group, so the like kept inside it is not rewritten
        // again.
        i = colStart + int(repl.size()) - 1;
    }
}

// The end of an expression that begins at `from`: the first comma, closing
// bracket or one of the words at its own depth.
int expressionEnd(const std::vector<Token>& t, int from, std::initializer_list<const char*> stops)
{
    // Parentheses are counted, so commas and stop words inside a call or subquery do not end the
    // expression. Returns t.size() when nothing stops it.
    int depth = 0;
    for (int i = from; i < int(t.size()); ++i) {
        if (t[i].text == QLatin1String("("))
            ++depth;
        else if (t[i].text == QLatin1String(")")) {
            if (depth == 0)
                return i;
            --depth;
        } else if (depth == 0 && (t[i].text == QLatin1String(",")
                                     || std::any_of(stops.begin(), stops.end(), [&](const char* w) { return isWord(t[i], w); })))
            return i;
    }
    return int(t.size());
}

// A value alone (a text, a number, a negative number), as the runtime reads it.
bool literalValue(const std::vector<Token>& t, int from, int to, Variant* out)
{
    // Only a lone string or number counts, or a number after a single minus sign; anything else is
    // an expression.
    std::vector<int> solid;
    for (int i = from; i < to; ++i)
        if (t[i].kind != Tok::Space)
            solid.push_back(i);
    bool negative = false;
    if (solid.size() == 2 && t[solid[0]].text == QLatin1String("-") && t[solid[1]].kind == Tok::Number) {
        negative = true;
        solid.erase(solid.begin());
    }
    if (solid.size() != 1)
        return false;
    const Token& tok = t[solid[0]];
    if (tok.kind == Tok::String) {
        *out = Variant(tok.text.mid(1, tok.text.size() - 2).replace(QLatin1String("''"), QLatin1String("'")));
        return true;
    }
    if (tok.kind == Tok::Number) {
        bool ok = false;
        double d = tok.text.toDouble(&ok);
        if (!ok)
            return false;
        if (negative)
            d = -d;
        *out = std::trunc(d) == d && std::fabs(d) < 2147483648.0 && !tok.text.contains(QLatin1Char('.'))
                && !tok.text.contains(QLatin1Char('e'), Qt::CaseInsensitive)
            ? Variant(qint32(d))
            : Variant(d);
        return true;
    }
    return false;
}

// Doubles are written with 17 significant digits, so the text reads back as the same double.
Token literalToken(const Variant& v)
{
    switch (v.type()) {
    case VarType::Null:
    case VarType::Empty: return {Tok::Word, QStringLiteral("NULL")};
    case VarType::Integer:
    case VarType::Long: return {Tok::Number, QString::number(v.toInt32())};
    case VarType::Double: return {Tok::Number, QString::number(v.toDouble(), 'g', 17)};
    default: return {Tok::String, quoteText(v.text())};
    }
}

// The expression t[from, to) written into a column of that kind: a value
// alone is converted now (and refused now), any other expression as it runs.
void storeExpression(std::vector<Token>& t, int from, int to, char kind, int* shift)
{
    // A lone value is converted now, so a value the column cannot take fails when the statement is
    // translated. Any other expression is wrapped in jet_store and converted as each row is
    // written.
    Variant v;
    std::vector<Token> repl;
    if (literalValue(t, from, to, &v)) {
        Token stored = literalToken(detail::storedValue(kind, v));
        int literal = -1, literals = 0, solid = 0;
        for (int i = from; i < to; ++i) {
            solid += t[i].kind != Tok::Space;
            if (t[i].literal != -1) {
                literal = t[i].literal;
                ++literals;
            }
        }
        // a negative number is two tokens: its value decides the statement
        stored.literal = literals == 1 && solid == 1 ? literal : (literals ? kValueDependent : -1);
        stored.store = kind;
        repl.push_back(stored);
    } else {
        repl.push_back({Tok::Word, QStringLiteral("jet_store('%1', ").arg(QLatin1Char(kind))});
        repl.insert(repl.end(), t.begin() + from, t.begin() + to);
        repl.push_back({Tok::Punct, QStringLiteral(")")});
    }
    t.erase(t.begin() + from, t.begin() + to);
    t.insert(t.begin() + from, repl.begin(), repl.end());
    *shift = int(repl.size()) - (to - from);
}

// Names of a bracketed list "(a, [b c], d)" from t[open]; `close` receives the ")".
QStringList nameList(const std::vector<Token>& t, int open, int* close)
{
    // Word, bracket and quoted tokens are collected up to ")", and commas and blanks are skipped.
    // close becomes t.size() when no ")" follows.
    QStringList names;
    int i = open + 1;
    while (i < int(t.size()) && t[i].text != QLatin1String(")")) {
        if (t[i].kind == Tok::Word || t[i].kind == Tok::Bracket || t[i].kind == Tok::Quoted)
            names << plainName(t[i].text);
        ++i;
    }
    *close = i;
    return names;
}

// Values written by INSERT and UPDATE take their column's stored form.
std::vector<Token> storeTypedValues(std::vector<Token> t, const SchemaLookup& lookup)
{
    const int first = nextSolid(t, 0);
    if (first >= int(t.size()) || !lookup)
        return t;
    if (isWord(t[first], "insert")) {
        int k = nextSolid(t, first + 1);
        if (k < int(t.size()) && isWord(t[k], "into"))
            k = nextSolid(t, k + 1);
        if (k >= int(t.size()))
            return t;
        const TableColumns* table = lookup(plainName(t[k].text));
        // A table with no typed column needs nothing converted.
        if (!table || std::none_of(table->kinds.begin(), table->kinds.end(), [](char c) { return c != 0; }))
            return t;
        // Without a column list, values go to the table's columns in their declared order.
        QStringList columns = table->names;
        int next = nextSolid(t, k + 1);
        if (next < int(t.size()) && t[next].text == QLatin1String("(")) {
            int close = next;
            columns = nameList(t, next, &close);
            next = nextSolid(t, close + 1);
        }
        std::vector<char> kinds;
        // kindOf gives 0 for a name the table lacks, so that value is left as written.
        for (const QString& c : columns)
            kinds.push_back(table->kindOf(c));
        if (std::none_of(kinds.begin(), kinds.end(), [](char c) { return c != 0; }) || next >= int(t.size()))
            return t;
        if (isWord(t[next], "values")) {
            int i = nextSolid(t, next + 1);
            while (i < int(t.size()) && t[i].text == QLatin1String("(")) {
                int at = i + 1;
                // c counts values within one row group; values past the listed columns are left
                // unchanged.
                for (size_t c = 0; at < int(t.size()); ++c) {
                    const int end = expressionEnd(t, at, {});
                    int shift = 0;
                    if (c < kinds.size() && kinds[c])
                        storeExpression(t, at, end, kinds[c], &shift);
                    // Positions after a replaced value move by its shift, so at lands on the comma
                    // or ")" that ended it.
                    at = end + shift;
                    if (at >= int(t.size()) || t[at].text == QLatin1String(")"))
                        break;
                    ++at; // the comma
                }
                // Steps past the ")" and a separating comma to the next "(", so "values (…), (…)"
                // converts every row.
                i = nextSolid(t, at + 1);
                if (i < int(t.size()) && t[i].text == QLatin1String(","))
                    i = nextSolid(t, i + 1);
            }
            return t;
        }
        // a query's rows: each value takes its column's form as it is written
        QStringList names, values;
        // Example: "insert into t (a, b) select x, y from s" becomes "WITH jet_rows(c1,c2) AS
        // (select x, y from s) insert into t (a, b) SELECT jet_store('k', c1),c2 FROM jet_rows",
        // where k is a's kind and b has none.
        for (size_t c = 0; c < kinds.size(); ++c) {
            names << QStringLiteral("c%1").arg(c + 1);
            values << (kinds[c] ? QStringLiteral("jet_store('%1', c%2)").arg(QLatin1Char(kinds[c])).arg(c + 1)
                                : QStringLiteral("c%1").arg(c + 1));
        }
        std::vector<Token> out;
        out.push_back({Tok::Word, QStringLiteral("WITH jet_rows(%1) AS (").arg(names.join(QLatin1Char(',')))});
        out.insert(out.end(), t.begin() + next, t.end());
        out.push_back({Tok::Word, QStringLiteral(") ")});
        out.insert(out.end(), t.begin(), t.begin() + next);
        out.push_back({Tok::Word, QStringLiteral(" SELECT %1 FROM jet_rows").arg(values.join(QLatin1Char(',')))});
        return out;
    }
    if (isWord(t[first], "update")) {
        const int k = nextSolid(t, first + 1);
        if (k >= int(t.size()))
            return t;
        const TableColumns* table = lookup(plainName(t[k].text));
        if (!table)
            return t;
        int set = nextSolid(t, k + 1);
        if (set >= int(t.size()) || !isWord(t[set], "set"))
            return t;
        int i = nextSolid(t, set + 1);
        // Each "column = expression" pair runs up to a comma at its own depth or up to WHERE.
        while (i < int(t.size())) {
            // column = expression
            int col = i;
            int eq = nextSolid(t, col + 1);
            // For a qualified name such as t.col, the last part names the column.
            while (eq < int(t.size()) && t[eq].text == QLatin1String(".")) { // a qualified name
                col = nextSolid(t, eq + 1);
                eq = nextSolid(t, col + 1);
            }
            // A SET list of any other shape stops the rewriting, and the statement is returned as
            // it stands.
            if (eq >= int(t.size()) || t[eq].text != QLatin1String("="))
                return t;
            const int from = eq + 1;
            const int end = expressionEnd(t, from, {"where"});
            int shift = 0;
            if (const char kind = table->kindOf(plainName(t[col].text)))
                storeExpression(t, from, end, kind, &shift);
            const int stop = end + shift;
            if (stop >= int(t.size()) || t[stop].text != QLatin1String(","))
                break;
            i = nextSolid(t, stop + 1);
        }
    }
    return t;
}

// Literals of a query or statement become bound values, so that its text is
// the same for every value and its prepared form is used again. The select
// list keeps its literals (they name its columns), as do ORDER BY and GROUP
// BY (a number there names a column).
void bindLiterals(std::vector<Token>& t, Translated& out)
{
    auto& params = out.params;
    // One level per open parenthesis. An inner level is frozen when the outer one is frozen or in
    // a select list or ORDER/GROUP BY, so nothing inside such a clause is bound.
    struct Level {
        int clause; // 0 values may be bound, 1 select list, 2 order or group
        bool frozen;
    };
    std::vector<Level> levels{{0, false}};
    for (int i = 0; i < int(t.size()); ++i) {
        Token& tok = t[i];
        Level& level = levels.back();
        if (tok.kind == Tok::Punct) {
            if (tok.text == QLatin1String("("))
                levels.push_back({0, level.frozen || level.clause != 0});
            else if (tok.text == QLatin1String(")") && levels.size() > 1)
                levels.pop_back();
            continue;
        }
        if (tok.kind == Tok::Word) {
            static const char* others[] = {"from", "where", "having", "on", "set", "values", "limit", "offset",
                "union", "except", "intersect", "into", "join"};
            // Each of these words changes the clause of the current level only; a nested SELECT in
            // a WHERE subquery marks only its own level.
            if (isWord(tok, "select"))
                level.clause = 1;
            else if (isWord(tok, "order") || isWord(tok, "group"))
                level.clause = 2;
            else if (std::any_of(std::begin(others), std::end(others), [&](const char* w) { return isWord(tok, w); }))
                level.clause = 0;
            continue;
        }
        // Only strings and numbers in a clause where values may be bound are replaced.
        if ((tok.kind != Tok::String && tok.kind != Tok::Number) || level.frozen || level.clause != 0)
            continue;
        Variant v;
        if (!literalValue(t, i, i + 1, &v))
            continue;
        if (v.type() == VarType::Double && tok.kind == Tok::Number && !tok.text.contains(QLatin1Char('.'))
            && !tok.text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
            continue; // a whole number past 32 bits stays as written
        // params, sources and stores grow together, one entry per "?", in the order of the text.
        params.push_back(v);
        out.sources.push_back(tok.literal);
        out.stores.push_back(tok.store);
        tok = {Tok::Punct, QStringLiteral("?")};
    }
}

// Definitions split at commas of depth 1, so a "(10,2)" size stays inside its column. The table's
// name goes with the result as the table it alters.
std::vector<Translated> translateCreateTable(std::vector<Token>& t, int nameAt)
{
    int open = nameAt + 1;
    while (open < int(t.size()) && t[open].text != QLatin1String("("))
        ++open;
    // With no "(" (a table made from a query), the text passes through unchanged.
    if (open >= int(t.size()))
        return {{join(t), QString()}};
    int depth = 0, close = open;
    QStringList defs;
    int defStart = open + 1;
    for (int i = open; i < int(t.size()); ++i) {
        if (t[i].text == QLatin1String("("))
            ++depth;
        else if (t[i].text == QLatin1String(")")) {
            if (--depth == 0) {
                close = i;
                defs << columnDefinition(t, defStart, i);
                break;
            }
        } else if (t[i].text == QLatin1String(",") && depth == 1) {
            defs << columnDefinition(t, defStart, i);
            defStart = i + 1;
        }
    }
    const QString sql = join(t, 0, open) + QLatin1Char('(') + defs.join(QLatin1Char(',')) + QLatin1Char(')') + join(t, close + 1);
    return {{sql, plainName(t[nameAt].text)}};
}

std::vector<Translated> translateAlterTable(std::vector<Token>& t, int nameAt)
{
    const QString table = plainName(t[nameAt].text);
    const QString head = join(t, 0, nameAt + 1);
    int a = nextSolid(t, nameAt + 1);
    if (a >= int(t.size()))
        return {{join(t), table}};
    if (isWord(t[a], "add")) {
        int c = nextSolid(t, a + 1);
        if (c < int(t.size()) && isWord(t[c], "column"))
            c = nextSolid(t, c + 1);
        // "add constraint …" and the like have no SQLite form: let SQLite say so
        return {{head + QStringLiteral(" ADD COLUMN") + columnDefinition(t, c, int(t.size())), table}};
    }
    if (isWord(t[a], "drop")) {
        int c = nextSolid(t, a + 1);
        if (c < int(t.size()) && isWord(t[c], "column"))
            c = nextSolid(t, c + 1);
        if (c >= int(t.size()))
            return {{join(t), table}};
        // the dialect tolerates a type after the column's name
        return {{head + QStringLiteral(" DROP COLUMN ") + t[c].text, table}};
    }
    if (isWord(t[a], "alter")) {
        int c = nextSolid(t, a + 1);
        if (c < int(t.size()) && isWord(t[c], "column"))
            c = nextSolid(t, c + 1);
        if (c >= int(t.size()))
            return {{join(t), table}};
        // A new type: the column is rebuilt at the end of the table.
        const QString column = plainName(t[c].text);
        const QString tmp = column + QStringLiteral("_jet_tmp");
        QString newType;
        const QString def = columnDefinition(t, c, int(t.size()), &newType);
        // the values take the stored form of the new type
        const char kind = detail::kindOfDeclared(newType, newType.contains(QLatin1String("PRIMARY KEY")));
        const QString copied = kind ? QStringLiteral("jet_store('%1', %2)").arg(QString(QLatin1Char(kind)), bracketed(column)) : bracketed(column);
        QString newDef = def.trimmed();
        // The trimmed definition starts with the column's token text, which is replaced by the
        // quoted temporary name.
        newDef = bracketed(tmp) + newDef.mid(t[c].text.size());
        const QString q = bracketed(table);
        return {
            {QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(q, newDef), table},
            {QStringLiteral("UPDATE %1 SET %2 = %3").arg(q, bracketed(tmp), copied), QString()},
            {QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(q, bracketed(column)), table},
            {QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(q, bracketed(tmp), bracketed(column)), table},
        };
    }
    return {{join(t), table}};
}

// Order matters. indexableLikes runs after rewriteExpressions, so double-quoted texts are strings
// it can read. bindLiterals runs after storeTypedValues, so bound values are already in their
// stored form.
std::vector<Translated> translateOne(std::vector<Token> t, const SchemaLookup& lookup)
{
    rewriteExpressions(t);
    indexableLikes(t);
    int first = nextSolid(t, 0);
    if (first >= int(t.size()))
        return {};
    static const char* dml[] = {"select", "insert", "update", "delete", "with"};
    // Without a lookup, DML falls through to the plain rewritten text with its literals in place.
    if (lookup && std::any_of(std::begin(dml), std::end(dml), [&](const char* w) { return isWord(t[first], w); })) {
        t = storeTypedValues(std::move(t), lookup);
        Translated out;
        bindLiterals(t, out);
        out.sql = join(t).trimmed();
        // The same text with other literals is this statement with other values
        // bound, when every literal became one bound value and nothing else.
        std::vector<int> seen;
        // A token that still carries a literal number is a literal left in the text (a select
        // list, ORDER BY or converted negative number), so the statement is not reusable.
        out.reusable = std::none_of(t.begin(), t.end(), [](const Token& k) { return k.literal != -1; });
        for (int source : out.sources) {
            if (source == kValueDependent)
                out.reusable = false;
            else if (source >= 0)
                seen.push_back(source);
        }
        // The bound literals must be exactly 0 to n-1, each once. If the three literals 0, 1 and 2
        // are all bound, the statement is reusable; one bound twice, or one missing, makes it not
        // reusable.
        std::sort(seen.begin(), seen.end());
        for (size_t i = 0; i < seen.size(); ++i)
            if (seen[i] != int(i))
                out.reusable = false;
        out.literalCount = int(seen.size());
        return {out};
    }
    if (isWord(t[first], "create") || isWord(t[first], "alter")) {
        const bool create = isWord(t[first], "create");
        int k = nextSolid(t, first + 1);
        if (create && k < int(t.size()) && (isWord(t[k], "temp") || isWord(t[k], "temporary")))
            k = nextSolid(t, k + 1);
        if (k < int(t.size()) && isWord(t[k], "table")) {
            int nameAt = nextSolid(t, k + 1);
            if (create) { // "if not exists"
                // "if not exists" is three words, and the name follows them.
                if (nameAt < int(t.size()) && isWord(t[nameAt], "if")) {
                    nameAt = nextSolid(t, nameAt + 1);
                    nameAt = nextSolid(t, nameAt + 1);
                    nameAt = nextSolid(t, nameAt + 1);
                }
            }
            if (nameAt < int(t.size()))
                return create ? translateCreateTable(t, nameAt) : translateAlterTable(t, nameAt);
        }
    }
    // Any other statement is only rewritten, with its literals kept in the text.
    return {{join(t).trimmed(), QString()}};
}

// Cuts tokens into statements at semicolons.
std::vector<std::vector<Token>> statements(const QString& sql)
{
    // A semicolon inside a string or bracket belongs to that token, so it never splits.
    std::vector<std::vector<Token>> out(1);
    for (auto& tok : tokenize(sql)) {
        if (tok.kind == Tok::Punct && tok.text == QLatin1String(";"))
            out.emplace_back();
        else
            out.back().push_back(std::move(tok));
    }
    // Statements made only of blanks or comments are dropped, so "select 1;" is one statement.
    std::erase_if(out, [](const std::vector<Token>& s) {
        return std::all_of(s.begin(), s.end(), [](const Token& t) { return t.kind == Tok::Space; });
    });
    return out;
}

} // namespace

namespace detail {

// The key is the text with each single-quoted string replaced by char 1 and each number by char 2,
// and literals receives the replaced texts. Literals are found as tokenize finds them, so the nth
// entry is tokenize's literal n. Example: "a = 'x' and b = 5" gives key "a = \1 and b = \2" and
// literals 'x', 5.
bool literalShape(const QString& s, QString* key, std::vector<QStringView>* literals)
{
    // the same reading of the text as tokenize, keeping only the literals
    // apart; what lies between them goes into the key in whole runs
    const int n = int(s.size());
    const QStringView all(s);
    key->clear();
    key->reserve(n);
    literals->clear();
    int i = 0;
    int run = 0;
    auto literal = [&](int from, int to, QChar marker) {
        key->append(all.mid(run, from - run));
        literals->push_back(all.mid(from, to - from));
        *key += marker;
        run = to;
    };
    while (i < n) {
        const QChar c = s[i];
        // a comment, or a character that stands for a literal in the key
        if ((c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) || c.unicode() < 3)
            return false;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[') || c == QLatin1Char('#')) {
            const int found = closingAt(s, i, c == QLatin1Char('[') ? QLatin1Char(']') : c);
            // An unclosed quote or bracket gives no shape. An unclosed number sign is one
            // character, as in tokenize.
            const int j = found < 0 ? n : found;
            if (j >= n) {
                if (c != QLatin1Char('#'))
                    return false;
                ++i;
                continue;
            }
            if (c == QLatin1Char('\''))
                literal(i, j + 1, QChar(1));
            i = j + 1;
        } else if (startsNumber(s, i)) {
            bool number = false;
            const int j = numberEnd(s, i, &number);
            if (number)
                literal(i, j, QChar(2));
            i = j;
        } else if (isWordChar(c)) {
            while (i < n && isWordChar(s[i]))
                ++i;
        } else {
            ++i;
        }
    }
    key->append(all.mid(run, n - run));
    return true;
}

Variant literalFromText(QStringView text)
{
    // A quoted text is read directly with its doubled quotes undone; anything else goes through
    // literalValue as a number.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\''))) {
        const QStringView inner = text.mid(1, text.size() - 2);
        if (inner.contains(QLatin1Char('\'')))
            return Variant(inner.toString().replace(QLatin1String("''"), QLatin1String("'")));
        return Variant(inner.toString());
    }
    std::vector<Token> t{{text.startsWith(QLatin1Char('\'')) ? Tok::String : Tok::Number, text.toString()}};
    Variant v;
    literalValue(t, 0, 1, &v);
    return v;
}

} // namespace detail

std::vector<Translated> translate(const QString& jetSql, const SchemaLookup& lookup, int* statementCount)
{
    std::vector<Translated> out;
    auto parts = statements(jetSql);
    QStringList literals;
    // literals holds the text of every numbered literal, so its index is the literal number that
    // sources refers to.
    for (const auto& part : parts)
        for (const auto& tok : part)
            if (tok.literal >= 0)
                literals << tok.text;
    if (statementCount)
        *statementCount = int(parts.size());
    for (auto& st : parts)
        for (auto& tr : translateOne(std::move(st), lookup))
            out.push_back(std::move(tr));
    // The literal texts go with the result only when the text gave exactly one statement.
    if (out.size() == 1)
        out.front().literals = literals;
    return out;
}

// Names are compared without regard to case, and an unknown column gives 0.
char TableColumns::kindOf(const QString& column) const
{
    for (int i = 0; i < int(names.size()); ++i)
        if (names[i].compare(column, Qt::CaseInsensitive) == 0)
            return kinds[size_t(i)];
    return 0;
}

// The tokens are joined again, so comments become blanks and literals stay as written.
QStringList splitStatements(const QString& sql)
{
    QStringList out;
    for (auto& st : statements(sql))
        out << join(st).trimmed();
    return out;
}

// Example: "select 1;" is one statement, but "select 1; x" is two and fails.
void requireOneStatement(const QString& sql)
{
    if (statements(sql).size() > 1)
        detail::fail(QStringLiteral("Characters found after end of SQL statement."));
}

} // namespace platform::jet
