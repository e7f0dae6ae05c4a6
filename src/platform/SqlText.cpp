/*
 * Text-level tools for the suite's T-SQL. Mask blanks out the insides of literals, quoted and
 * bracketed identifiers and comments while keeping every character position, so regular
 * expressions for parameters, EXEC calls, IF NOT EXISTS upserts, identity trailers and rewritable
 * words run on the mask and then cut from the original text at the same offsets. RewriteForSqlite
 * turns ISNULL, GETDATE() and TOP n into the embedded database's forms and rejects empty IN lists.
 * Analyse sorts a statement into a Plan (Exec, Upsert, IdentityInsert or the text as it stands)
 * for its caller to carry out. Functions that edit the text mask it again after their edits so
 * offsets stay in step.
 */
#include "SqlText.h"

#include "DbError.h"

#include <QRegularExpression>

namespace platform::sqltext {

namespace {

// Each character inside a literal or identifier becomes this word character, so colons,
// parentheses, commas and semicolons there are never seen by the patterns.
constexpr QChar kFill = QLatin1Char('x');

// Expects mask[open] to be '('; counts nesting on the mask so parentheses in literals do not
// count; -1 when the parenthesis is never closed.
int MatchingParen(const QString &mask, int open)
{
    int depth = 0;
    for (int i = open; i < mask.size(); ++i) {
        if (mask[i] == QLatin1Char('('))
            ++depth;
        else if (mask[i] == QLatin1Char(')') && --depth == 0)
            return i;
    }
    return -1;
}

const QRegularExpression &ParamPattern()
{
    // The look-behind refuses a colon after a word character, ':' or '@': ":Id" matches, while
    // "x:Id" and "::Id" do not.
    static const QRegularExpression re(QStringLiteral(R"((?<![\w:@]):([A-Za-z_][A-Za-z0-9_]*))"));
    return re;
}

// Reads one EXEC argument: quoted text with doubled quotes undone ('O''Brien' gives O'Brien), NULL
// in any case, a 64-bit integer, a double, else the bare text as it stands.
QVariant ParseProcArgument(const QString &raw)
{
    const QString arg = raw.trimmed();
    if (arg.size() >= 2 && arg.startsWith(QLatin1Char('\'')) && arg.endsWith(QLatin1Char('\'')))
        return arg.mid(1, arg.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    if (arg.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return QVariant();
    bool ok = false;
    const qlonglong n = arg.toLongLong(&ok);
    if (ok)
        return n;
    const double d = arg.toDouble(&ok);
    if (ok)
        return d;
    return arg;
}

} // namespace

// The result has the same length as the input; the delimiters of literals and identifiers stay,
// while comments turn wholly into spaces.
QString Mask(const QString &sql)
{
    QString m = sql;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Literal or quoted identifier; a doubled delimiter is an escaped one.
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    // A doubled delimiter, as in 'It''s', is filled and the scan stays inside the
                    // literal.
                    if (j + 1 < n && sql[j + 1] == c) {
                        m[j] = kFill;
                        m[j + 1] = kFill;
                        j += 2;
                        continue;
                    }
                    break;
                }
                m[j] = kFill;
                ++j;
            }
            // Skips the closing delimiter; an unterminated literal is filled to the end of the
            // text.
            i = j + 1;
        } else if (c == QLatin1Char('[')) {
            int j = i + 1;
            // A bracketed identifier is filled up to the first ']'.
            while (j < n && sql[j] != QLatin1Char(']'))
                m[j++] = kFill;
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            int j = i;
            // A line comment stops before its line break, so line structure is kept.
            while (j < n && sql[j] != QLatin1Char('\n'))
                m[j++] = QLatin1Char(' ');
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int j = i;
            while (j < n
                   && !(sql[j] == QLatin1Char('*') && j + 1 < n && sql[j + 1] == QLatin1Char('/')))
                m[j++] = QLatin1Char(' ');
            if (j < n) {
                m[j] = QLatin1Char(' ');
                if (j + 1 < n)
                    m[j + 1] = QLatin1Char(' ');
            }
            i = j + 2;
        } else {
            ++i;
        }
    }
    return m;
}

QStringList ParameterNames(const QString &sql)
{
    QStringList names;
    auto it = ParamPattern().globalMatch(Mask(sql));
    while (it.hasNext()) {
        const auto m = it.next();
        // Names are cut from the original text at the mask's offsets, in order of appearance with
        // repeats kept.
        names << sql.mid(m.capturedStart(1), m.capturedLength(1));
    }
    return names;
}

// Each ":Name" becomes "?" and its name is appended once per occurrence: "a = :X or b = :X" gives
// "a = ? or b = ?" with names X, X, so binding is per position.
QString ToPositional(const QString &sql, QStringList *names)
{
    QString out;
    out.reserve(sql.size());
    int last = 0;
    auto it = ParamPattern().globalMatch(Mask(sql));
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(sql).mid(last, m.capturedStart(0) - last);
        out += QLatin1Char('?');
        if (names)
            names->append(sql.mid(m.capturedStart(1), m.capturedLength(1)));
        last = m.capturedEnd(0);
    }
    out += QStringView(sql).mid(last);
    return out;
}

QString Quote(const QString &text)
{
    QString q = text;
    // Doubling embedded quotes: O'Brien becomes 'O''Brien'.
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

namespace {

// "(" followed by nothing but blanks and ")": the only shape an empty IN list can have.
bool HasEmptyParens(const QString &sql)
{
    // Scans the raw text, not the mask, so "()" inside a literal or after GETDATE also answers
    // true; it only decides whether to look closer.
    for (qsizetype i = sql.indexOf(QLatin1Char('(')); i >= 0;
         i = sql.indexOf(QLatin1Char('('), i + 1)) {
        qsizetype j = i + 1;
        while (j < sql.size() && sql[j].isSpace())
            ++j;
        if (j < sql.size() && sql[j] == QLatin1Char(')'))
            return true;
    }
    return false;
}

// One pass over the text for the words a rewrite starts from (ISNULL, GETDATE, TOP), in
// any letter case; literals are not told apart here, so a hit only means "look closer".
bool MentionsRewrittenWord(const QString &sql)
{
    static constexpr const char *words[] = {"isnull", "getdate", "top"};
    const QChar *c = sql.constData();
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        // OR-ing 0x20 folds ASCII capitals to lower case, so 'I' and 'i' both compare as 'i'.
        const char16_t first = c[i].unicode() | 0x20;
        if (first != u'i' && first != u'g' && first != u't')
            continue;
        for (const char *w : words) {
            qsizetype k = 0;
            // Matches are not held to word boundaries: "stop" contains "top" and counts as a hit.
            while (w[k] && i + k < n && (c[i + k].unicode() | 0x20) == char16_t(w[k]))
                ++k;
            if (!w[k])
                return true;
        }
    }
    return false;
}

} // namespace

QString RewriteForSqlite(const QString &input)
{
    // Most statements need no rewrite: a cheap look for the words saves the literal-aware
    // scan (statements with values in their text are not cached, so this is per call).
    if (!MentionsRewrittenWord(input) && !HasEmptyParens(input))
        return input;

    static const QRegularExpression emptyIn(QStringLiteral(R"(\bIN\s*\(\s*\))"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression isNull(QStringLiteral(R"(\bIsNull\s*\()"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression getDate(QStringLiteral(R"(\bGetDate\s*\(\s*\))"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression top(
        QStringLiteral(R"(\bSELECT\s+(?:DISTINCT\s+)?(TOP\s+(\d+)\s+))"),
        QRegularExpression::CaseInsensitiveOption);

    QString sql = input;
    QString mask = Mask(sql);
    // An empty IN list is refused here as a syntax error instead of being left to the embedded
    // database.
    if (emptyIn.match(mask).hasMatch())
        throw DbError(QStringLiteral("Incorrect syntax near ')'."));

    // Replace from the end so earlier positions stay valid.
    auto replaceAll = [&](const QRegularExpression &re, const QString &with) {
        QList<QRegularExpressionMatch> found;
        auto it = re.globalMatch(mask);
        while (it.hasNext())
            found << it.next();
        for (auto m = found.crbegin(); m != found.crend(); ++m)
            sql.replace(m->capturedStart(0), m->capturedLength(0), with);
        if (!found.isEmpty())
            mask = Mask(sql);
    };
    // Only the function name and its opening parenthesis are replaced; the arguments stay as
    // written.
    replaceAll(isNull, QStringLiteral("ifnull("));
    // The replacement gives local time in the canonical text, with seconds carrying milliseconds.
    replaceAll(getDate, QStringLiteral("strftime('%Y-%m-%d %H:%M:%f','now','localtime')"));

    // TOP n: one occurrence at a time, the last first, so a nested query is done before the
    // query around it and the outer end position is found on the rewritten text.
    for (;;) {
        // Taking the last match handles an inner subquery before the query around it.
        QRegularExpressionMatch last;
        auto it = top.globalMatch(mask);
        while (it.hasNext())
            last = it.next();
        if (!last.hasMatch())
            break;
        // Capture 2 is the count; capture 1 is "TOP n" with its following blanks, which is what
        // gets removed.
        const QString count = last.captured(2);
        const int topStart = last.capturedStart(1);
        // End of this (sub)query: the first unmatched ')' or ';' after it, else the end.
        int depth = 0;
        int end = mask.size();
        // In "SELECT TOP 1 a FROM t WHERE x IN (SELECT TOP 2 b FROM u)" the inner TOP ends at its
        // unmatched ')', giving "(SELECT b FROM u LIMIT 2)"; the outer one then ends at the end of
        // the text.
        for (int i = last.capturedEnd(0); i < mask.size(); ++i) {
            const QChar c = mask[i];
            if (c == QLatin1Char('('))
                ++depth;
            else if (c == QLatin1Char(')')) {
                if (depth == 0) {
                    end = i;
                    break;
                }
                --depth;
            } else if (c == QLatin1Char(';') && depth == 0) {
                end = i;
                break;
            }
        }
        // Trailing blanks stay after the LIMIT so line structure is kept.
        int insertAt = end;
        // Backs over blanks so "FROM t\n" becomes "FROM t LIMIT 5\n".
        while (insertAt > 0 && mask[insertAt - 1].isSpace())
            --insertAt;
        // Inserting before removing is needed: the insert point lies after topStart, so removing
        // first would shift it.
        sql.insert(insertAt, QStringLiteral(" LIMIT ") + count);
        sql.remove(topStart, last.capturedLength(1));
        mask = Mask(sql);
    }
    return sql;
}

bool SplitIdentityTrailer(const QString &sql, QString *insert, QString *param)
{
    static const QRegularExpression trailer(
        QStringLiteral(R"(;?\s*\bSELECT\s+:([A-Za-z_]\w*)\s*=\s*@@IDENTITY\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    // Matches "SELECT :Id = @@IDENTITY" at the very end, with an optional ';' before and after; on
    // no match the outputs are left untouched.
    const auto m = trailer.match(Mask(sql));
    if (!m.hasMatch())
        return false;
    if (insert)
        *insert = sql.left(m.capturedStart(0)).trimmed();
    if (param)
        *param = sql.mid(m.capturedStart(1), m.capturedLength(1));
    return true;
}

Plan Analyse(const QString &sql)
{
    Plan plan;
    plan.sql = sql;
    const QStringView head = QStringView(sql).trimmed();
    // A statement that starts with neither EXEC nor IF and contains no "@@" needs no plan; "IF"
    // also catches other words starting so, which only costs the closer look below.
    if (!head.startsWith(QLatin1String("EXEC"), Qt::CaseInsensitive)
        && !head.startsWith(QLatin1String("IF"), Qt::CaseInsensitive)
        && !sql.contains(QLatin1String("@@"), Qt::CaseSensitive))
        return plan; // the common case: a plain statement
    const QString mask = Mask(sql);

    // Matches EXEC or EXECUTE; a bracketed name matches through its filled mask, and brackets are
    // stripped afterwards, so "[dbo].[DoIt]" gives dbo.DoIt.
    static const QRegularExpression exec(QStringLiteral(R"(^\s*EXEC(?:UTE)?\s+([\w.\[\]]+)\s?)"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (const auto m = exec.match(mask); m.hasMatch()) {
        plan.kind = Plan::Exec;
        plan.procName = sql.mid(m.capturedStart(1), m.capturedLength(1));
        plan.procName.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        const int argsAt = m.capturedEnd(0);
        const QString argMask = mask.mid(argsAt);
        const QString args = sql.mid(argsAt);
        if (!args.trimmed().isEmpty()) {
            int start = 0;
            // Splits on commas of the mask, so commas inside literals stay: "EXEC P 'a,b', 3"
            // gives the arguments a,b and 3; the pass at i == size flushes the last one.
            for (int i = 0; i <= argMask.size(); ++i) {
                if (i == argMask.size() || argMask[i] == QLatin1Char(',')) {
                    plan.procArgs << ParseProcArgument(args.mid(start, i - start));
                    start = i + 1;
                }
            }
        }
        return plan;
    }

    static const QRegularExpression ifNotExists(QStringLiteral(R"(^\s*IF\s+NOT\s+EXISTS\s*\()"),
                                                QRegularExpression::CaseInsensitiveOption);
    if (const auto m = ifNotExists.match(mask); m.hasMatch()) {
        // The match ends at the '(' of the EXISTS test; MatchingParen finds its partner.
        const int open = m.capturedEnd(0) - 1;
        const int close = MatchingParen(mask, open);
        // The INSERT branch runs lazily up to the first ELSE followed by UPDATE; the UPDATE branch
        // runs to the end, dropping a final ';'.
        static const QRegularExpression branches(
            QStringLiteral(R"(^\s*(INSERT\b.*?)\s+ELSE\s+(UPDATE\b.*?)\s*;?\s*$)"),
            QRegularExpression::CaseInsensitiveOption
                | QRegularExpression::DotMatchesEverythingOption);
        if (close > open) {
            const QString restMask = mask.mid(close + 1);
            const QString rest = sql.mid(close + 1);
            if (const auto b = branches.match(restMask); b.hasMatch()) {
                plan.kind = Plan::Upsert;
                // existsSql is the subquery between the parentheses, without them.
                plan.existsSql = sql.mid(open + 1, close - open - 1).trimmed();
                plan.insertSql = rest.mid(b.capturedStart(1), b.capturedLength(1));
                plan.updateSql = rest.mid(b.capturedStart(2), b.capturedLength(2));
                return plan;
            }
        }
        // Any other IF NOT EXISTS shape, or unbalanced parentheses, is refused instead of passed
        // on.
        throw DbError(QStringLiteral("Unsupported IF NOT EXISTS statement: ") + sql);
    }

    QString insert, param;
    // Checked last; on a match plan.sql becomes only the INSERT and identityParam names the
    // output; otherwise the plan keeps its default kind and the whole text.
    if (SplitIdentityTrailer(sql, &insert, &param)) {
        plan.kind = Plan::IdentityInsert;
        plan.sql = insert;
        plan.identityParam = param;
    }
    return plan;
}

} // namespace platform::sqltext
