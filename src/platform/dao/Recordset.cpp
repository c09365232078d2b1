#include "platform/dao/Recordset.h"

#include "platform/dao/Connection.h"
#include "platform/dao/Criteria.h"
#include "platform/dao/Error.h"
#include "platform/dao/SchemaData.h"
#include "platform/dao/Utf8Text.h"
#include "platform/runtime/Conversions.h"

#include <QCoreApplication>
#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <sqlite3.h>

namespace dao {

using detail::quoteIdent;
using detail::RowStore;
using detail::Statement;

namespace {

// A statement of the row writes from the connection's cache: a form saves and re-reads rows of
// one set through the same few statements, and preparing one against a table with checks and
// triggers costs more than running it. A statement that does not prepare raises as Statement does.
detail::CachedStatement cachedStatement(detail::Connection& conn, const QByteArray& sql)
{
    int rc = SQLITE_OK;
    detail::CachedStatement st = conn.prepareCached(sql, &rc);
    if (rc != SQLITE_OK)
        throw detail::mapError(conn.handle(), rc, QString::fromUtf8(sql));
    return st;
}

// Stored dates straight from their bytes, as milliseconds since the epoch (naive time, UTC):
// the hot path of loading a recordset, so no QDateTime is made until the cell is read.
std::optional<qint64> canonicalDateMs(const char* p, int n)
{
    if (n != 19 || p[4] != '-' || p[7] != '-' || p[10] != ' ' || p[13] != ':' || p[16] != ':')
        return std::nullopt;
    auto num = [p](int at, int digits) {
        int v = 0;
        for (int i = 0; i < digits; ++i) {
            const char c = p[at + i];
            if (c < '0' || c > '9')
                return -1;
            v = v * 10 + (c - '0');
        }
        return v;
    };
    const int y = num(0, 4), m = num(5, 2), d = num(8, 2);
    const int hh = num(11, 2), mm = num(14, 2), ss = num(17, 2);
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1] + (m == 2 && leap) || hh < 0 || hh > 23 || mm < 0 || mm > 59 ||
        ss < 0 || ss > 59)
        return std::nullopt;
    // Days since 1970-01-01 of the proleptic Gregorian calendar (Howard Hinnant's algorithm).
    const int yy = y - (m <= 2);
    const int era = yy / 400;
    const int yoe = yy - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const qint64 days = qint64(era) * 146097 + doe - 719468;
    return (days * 86400 + hh * 3600 + mm * 60 + ss) * 1000;
}

// Counts the rows of rows (a SELECT). SQLite leaves out the outer joins that cannot add rows (a
// left join on a unique key whose columns are not read) only for a query that reads no column of
// them: the rows are made by a subquery of their own (the LIMIT keeps it from being merged into
// the count), which it then counts without handing each row out.
QByteArray countOf(const QByteArray& rows) { return "SELECT count(*) FROM (SELECT 1 FROM (" + rows + ") LIMIT -1)"; }

// The statement's rows counted, without its order (an order with a limit or a value to bind stays).
QByteArray countStatement(const jetsql::Translation& tr)
{
    QByteArray rows = tr.sql;
    const QByteArray tail = tr.tailPart.trimmed().toUpper();
    if (tail.startsWith("ORDER BY") && !tail.contains("LIMIT") && !tail.contains('?') && rows.endsWith(tr.tailPart))
        rows.chop(tr.tailPart.size());
    return countOf(rows);
}

// Splits text at its top-level commas (outside brackets and quotes).
QList<QByteArray> topLevelItems(const QByteArray& text)
{
    QList<QByteArray> items;
    int depth = 0;
    char quote = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"' || c == '`') {
            quote = c;
        } else if (c == '[') {
            quote = ']';
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == ',' && depth == 0) {
            items << text.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    items << text.mid(start).trimmed();
    return items;
}

// The names (aliases or tables) of the tables a FROM part joins, or nothing when it reads
// anything else (a subquery, a table function).
QList<QByteArray> fromTables(const QByteArray& from)
{
    static const QByteArrayList kJoinWords = {"JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL", "OUTER"};
    static const QByteArrayList kNotAlias = {"ON",   "USING", "INDEXED", "NOT",   "JOIN",    "INNER",
                                             "LEFT", "RIGHT", "FULL",    "CROSS", "NATURAL", "OUTER"};
    QList<QByteArray> tokens;
    for (qsizetype i = 0; i < from.size();) {
        const char c = from[i];
        if (QChar::isSpace(uchar(c))) {
            ++i;
        } else if (c == '"' || c == '`' || c == '[' || c == '\'') {
            const char close = c == '[' ? ']' : c;
            qsizetype j = i + 1;
            while (j < from.size() && from[j] != close)
                ++j;
            tokens << from.mid(i, j + 1 - i);
            i = j + 1;
        } else if (std::isalnum(uchar(c)) || c == '_' || uchar(c) >= 0x80) {
            qsizetype j = i;
            while (j < from.size() &&
                   (std::isalnum(uchar(from[j])) || from[j] == '_' || from[j] == '$' || uchar(from[j]) >= 0x80))
                ++j;
            tokens << from.mid(i, j - i);
            i = j;
        } else {
            tokens << from.mid(i, 1);
            ++i;
        }
    }
    auto isName = [](const QByteArray& t) {
        return !t.isEmpty() &&
               (std::isalpha(uchar(t[0])) || t[0] == '_' || t[0] == '"' || t[0] == '`' || t[0] == '[' || uchar(t[0]) >= 0x80);
    };
    QList<QByteArray> names;
    bool expectTable = true;
    int depth = 0, exprDepth = -1;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QByteArray& t = tokens[i];
        const QByteArray upper = t.toUpper();
        if (exprDepth >= 0) { // inside an ON or USING condition
            if (t == "(")
                ++depth;
            else if (t == ")" && depth-- == exprDepth)
                exprDepth = -1;
            else if (depth == exprDepth && (t == "," || kJoinWords.contains(upper))) {
                exprDepth = -1;
                expectTable = true;
            }
            continue;
        }
        if (t == "(") {
            ++depth;
            expectTable = true;
        } else if (t == ")") {
            --depth;
        } else if (t == "," || kJoinWords.contains(upper)) {
            expectTable = true;
        } else if (upper == "ON" || upper == "USING") {
            exprDepth = depth;
        } else if (expectTable) {
            if (!isName(t) || upper == "SELECT" || upper == "VALUES" || (i + 1 < tokens.size() && tokens[i + 1] == "("))
                return {};
            QByteArray name = t;
            if (i + 2 < tokens.size() && tokens[i + 1] == ".") {
                i += 2;
                name = tokens[i];
            }
            if (i + 2 < tokens.size() && tokens[i + 1].toUpper() == "AS") {
                i += 2;
                name = tokens[i];
            } else if (i + 1 < tokens.size() && isName(tokens[i + 1]) && !kNotAlias.contains(tokens[i + 1].toUpper())) {
                name = tokens[++i];
            }
            names << name;
            expectTable = false;
        } else {
            return {}; // something this reading does not know
        }
    }
    return names;
}

bool hasWord(const QByteArray& upperText, const char* word)
{
    const QByteArray w(word);
    for (qsizetype at = upperText.indexOf(w); at >= 0; at = upperText.indexOf(w, at + 1)) {
        const bool before = at == 0 || !(std::isalnum(uchar(upperText[at - 1])) || upperText[at - 1] == '_');
        const qsizetype end = at + w.size();
        const bool after = end >= upperText.size() || !(std::isalnum(uchar(upperText[end])) || upperText[end] == '_');
        if (before && after)
            return true;
    }
    return false;
}

// The terms a set ordered by keys reads on by: the ORDER BY's, then each table's rowid, so that
// every row has a place of its own. Nothing when the order
// cannot be read on by key (no order, grouping, DISTINCT, a limit, a value to bind, a column
// number, a compound statement, a source without rowids). `terms` takes the ORDER BY's count.
std::vector<std::pair<QByteArray, bool>> orderKeys(const jetsql::Translation& tr, int& terms)
{
    const QByteArray upperSql = tr.sql.toUpper();
    const QByteArray tail = tr.tailPart.trimmed();
    const QByteArray upperTail = tail.toUpper();
    if (!upperTail.startsWith("ORDER BY") || tail.contains('?') || hasWord(upperTail, "LIMIT") || hasWord(upperTail, "NULLS") ||
        upperSql.trimmed().startsWith("SELECT DISTINCT") || hasWord(upperSql, "UNION") || hasWord(upperSql, "INTERSECT") ||
        hasWord(upperSql, "EXCEPT") || tr.fromPart.isEmpty())
        return {};
    std::vector<std::pair<QByteArray, bool>> keys;
    for (QByteArray item : topLevelItems(tail.mid(8))) {
        bool descending = false;
        const QByteArray upper = item.toUpper();
        if (upper.endsWith(" DESC")) {
            descending = true;
            item.chop(5);
        } else if (upper.endsWith(" ASC")) {
            item.chop(4);
        }
        item = item.trimmed();
        bool number = false;
        item.toLongLong(&number);
        if (item.isEmpty() || number)
            return {};
        keys.emplace_back(item, descending);
    }
    const QList<QByteArray> tables = fromTables(tr.fromPart);
    if (tables.isEmpty())
        return {};
    terms = int(keys.size());
    // Ascending, as a sort keeps rows of equal keys in the order it read them.
    for (const QByteArray& table : tables)
        keys.emplace_back(table + ".rowid", false);
    return keys;
}

// The values of the hidden key columns of the row a statement stands on (from column `first`).
std::vector<std::shared_ptr<void>> keyValues(sqlite3_stmt* st, int first, std::size_t count)
{
    std::vector<std::shared_ptr<void>> values;
    for (std::size_t i = 0; i < count; ++i)
        values.emplace_back(sqlite3_value_dup(sqlite3_column_value(st, first + int(i))),
                            [](void* v) { sqlite3_value_free(static_cast<sqlite3_value*>(v)); });
    return values;
}

Error noCurrentRecord() { return Error(errNoCurrentRecord, QStringLiteral("No current record.")); }

bool parseNumber(const QString& text, double& out)
{
    bool ok = false;
    out = text.trimmed().toDouble(&ok); // QString::toDouble is locale-free ("." decimal)
    return ok;
}

Error typeError(const QString& field)
{
    return Error(errTypeConversion, QStringLiteral("Data type conversion error: the value does not suit field '%1'.").arg(field));
}

// A value assigned to a field takes the field's type, as the engine converts it.
QVariant coerce(const detail::FieldData& f, const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QVariant();
    const int vt = v.typeId();
    auto asNumber = [&]() -> double {
        if (vt == QMetaType::Bool)
            return v.toBool() ? -1.0 : 0.0;
        if (vt == QMetaType::QString) {
            double d = 0;
            if (!parseNumber(v.toString(), d))
                throw typeError(f.name);
            return d;
        }
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            throw typeError(f.name);
        return d;
    };
    switch (f.type) {
    case dbBoolean: {
        if (vt == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                s.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
                return true;
            if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
                s.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
                return false;
        }
        return asNumber() != 0.0;
    }
    case dbByte:
    case dbInteger:
    case dbLong: {
        const double d = std::nearbyint(asNumber());
        const double lo = f.type == dbByte ? 0 : f.type == dbInteger ? -32768.0 : -2147483648.0;
        const double hi = f.type == dbByte ? 255 : f.type == dbInteger ? 32767.0 : 2147483647.0;
        if (d < lo || d > hi)
            throw Error(errOverflow, QStringLiteral("Overflow: %1 does not fit field '%2'.").arg(vb::NumberText(d), f.name));
        return int(d);
    }
    case dbSingle: return vb::CSng(asNumber());
    case dbDouble:
    case dbCurrency: return asNumber();
    case dbDate: {
        if (vt == QMetaType::QDateTime) {
            QDateTime dt = v.toDateTime();
            return QDateTime(dt.date(), QTime(dt.time().hour(), dt.time().minute(), dt.time().second()), Qt::UTC);
        }
        if (vt == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0), Qt::UTC);
        const QString s = v.toString();
        if (auto dt = jetsql::parseCanonicalDate(s))
            return *dt;
        if (auto dt = jetsql::parseDateLiteral(s))
            return *dt;
        throw typeError(f.name);
    }
    case dbText:
    case dbMemo:
        switch (vt) {
        case QMetaType::Double:
        case QMetaType::Float: return vb::NumberText(v.toDouble());
        case QMetaType::QDateTime: return jetsql::canonicalDate(v.toDateTime());
        default: return v.toString();
        }
    default: return v;
    }
}

} // namespace

Recordset::Recordset(detail::ConnectionPtr connection, const QString& jetSql, int type, int options, QVariantList params)
    : conn_(std::move(connection)), sql_(jetSql), type_(type), options_(options), params_(std::move(params))
{
    const jetsql::Translation tr = conn_->translate(jetSql);
    if (tr.kind != jetsql::StatementKind::Select)
        throw Error(3219, QStringLiteral("Invalid operation: only a SELECT statement can be opened as a recordset."));
    leadingParams_ = tr.leadingParameters;
    updatable_ = (type == dbOpenDynaset || type == dbOpenTable) && !(options & dbReadOnly) && tr.singleTable;
    selectList_ = tr.selectList;
    fromPart_ = tr.fromPart;
    wherePart_ = tr.wherePart;
    if (updatable_) {
        table_ = tr.table;
        alias_ = quoteIdent(tr.tableAlias.isEmpty() ? tr.table : tr.tableAlias);
        selectSql_ = "SELECT " + alias_ + ".rowid, " + tr.selectList + " FROM " + tr.fromPart;
        if (!tr.wherePart.isEmpty())
            selectSql_ += " WHERE " + tr.wherePart;
        if (!tr.tailPart.isEmpty())
            selectSql_ += ' ' + tr.tailPart;
    } else {
        selectSql_ = plainSql_ = tr.sql;
        if (options & dbFetchAsNeeded) {
            countSql_ = countStatement(tr);
            keys_ = orderKeys(tr, keyTerms_);
        }
        if (!keys_.empty()) {
            QByteArray hidden;
            for (std::size_t i = 0; i < keys_.size(); ++i) {
                hidden += ", " + keys_[i].first;
                orderBy_ += (i ? ", " : " ORDER BY ") + keys_[i].first + (keys_[i].second ? " DESC" : "");
            }
            selectSql_ = "SELECT " + tr.selectList + hidden + " FROM " + tr.fromPart;
            if (!tr.wherePart.isEmpty())
                selectSql_ += " WHERE " + tr.wherePart;
            selectSql_ += orderBy_;
            selectList_ = tr.selectList + hidden;
        }
    }
    load();
    pos_ = 0;
}

Recordset::~Recordset()
{
    if (reading())
        conn_->removePendingRead(this);
    for (RecordsetObserver* o : std::vector<RecordsetObserver*>(observers_))
        o->recordsetChanged(RecordsetObserver::Change::Closed, -1);
}

QVariant Recordset::otherCellValue(const std::byte* row, std::size_t column) const
{
    const qint64 v = store_.payload(row, column);
    switch (RowStore::tag(row, column)) {
    case RowStore::Null: break;
    case RowStore::Bool: return QVariant(v != 0);
    case RowStore::Int: return QVariant(int(v));
    case RowStore::Int64: return QVariant(v);
    case RowStore::Real: return QVariant(std::bit_cast<double>(v));
    case RowStore::Date: return QVariant(QDateTime::fromMSecsSinceEpoch(v, Qt::UTC));
    case RowStore::Text: {
        auto& last = lastRead_[column];
        if (last.first != v) {
            const RowStore::Bytes b = RowStore::bytes(v);
            last = {v, textFromUtf8(b.data, b.size)};
        }
        return QVariant(last.second);
    }
    case RowStore::Blob: {
        const RowStore::Bytes b = RowStore::bytes(v);
        return QVariant(QByteArray(b.data, b.size));
    }
    }
    return QVariant();
}

void Recordset::readRow(void* raw, std::byte* row, int first)
{
    auto* st = static_cast<sqlite3_stmt*>(raw);
    for (std::size_t i = 0; i < columnCount_; ++i) {
        const int col = first + int(i);
        // The value once, then its readers, which skip the statement's checks per call (the
        // connection is used by one thread at a time).
        sqlite3_value* value = sqlite3_column_value(st, col);
        const int t = sqlite3_value_type(value);
        if (t == SQLITE_NULL) {
            store_.set(row, i, RowStore::Null, 0);
            continue;
        }
        // The bytes are asked for after the text or blob, as SQLite wants it.
        auto put = [&](RowStore::Tag tag, const void* p) {
            store_.set(row, i, tag, store_.putBytes(i, static_cast<const char*>(p), sqlite3_value_bytes(value)));
        };
        auto whole = [&](qint64 v) { store_.set(row, i, v >= INT_MIN && v <= INT_MAX ? RowStore::Int : RowStore::Int64, v); };
        auto real = [&](double d) { store_.set(row, i, RowStore::Real, std::bit_cast<qint64>(d)); };
        // A canonical date text is a date; any other text stays text.
        auto dateOrText = [&]() {
            const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(value));
            const int bytes = sqlite3_value_bytes(value);
            if (auto ms = canonicalDateMs(p, bytes))
                store_.set(row, i, RowStore::Date, *ms);
            else
                store_.set(row, i, RowStore::Text, store_.putBytes(i, p, bytes));
        };
        switch (columnTypes_[i]) {
        case dbBoolean: store_.set(row, i, RowStore::Bool, sqlite3_value_double(value) != 0.0); break;
        case dbByte:
        case dbInteger:
        case dbLong:
            if (t == SQLITE_FLOAT) {
                // A real in an integer column (a file written by another program) reads as the
                // engine converts it, rounded half to even; one out of any integer's range stays
                // the number it is.
                const double d = std::nearbyint(sqlite3_value_double(value));
                if (d >= double(INT_MIN) && d <= double(INT_MAX))
                    whole(qint64(d));
                else
                    real(d);
            } else {
                store_.set(row, i, RowStore::Int, int(sqlite3_value_int64(value)));
            }
            break;
        case dbSingle:
        case dbDouble:
        case dbCurrency: real(sqlite3_value_double(value)); break;
        case dbDate: dateOrText(); break;
        case dbText:
        case dbMemo: put(RowStore::Text, sqlite3_value_text(value)); break;
        default:
            // A computed column: its value decides its type.
            if (t == SQLITE_INTEGER)
                whole(sqlite3_value_int64(value));
            else if (t == SQLITE_FLOAT)
                real(sqlite3_value_double(value));
            else if (t == SQLITE_TEXT)
                dateOrText();
            else
                put(RowStore::Blob, sqlite3_value_blob(value));
            break;
        }
    }
}

void Recordset::load()
{
    if (reading())
        endReading();
    std::unique_ptr<Statement> owned;
    try {
        owned = std::make_unique<Statement>(conn_->handle(), selectSql_);
    } catch (const Error&) {
        if (keys_.empty())
            throw;
        // Keys this reading took for names that are not (an alias of the select list, a view
        // without rowids): the set is read as written, and read whole before a write.
        for (const auto& key : keys_)
            selectList_.chop(key.first.size() + 2);
        keys_.clear();
        orderBy_.clear();
        selectSql_ = plainSql_;
        owned = std::make_unique<Statement>(conn_->handle(), selectSql_);
    }
    Statement& st = *owned;
    detail::checkParameterCount(st.get(), int(params_.size()));
    detail::bindValues(st.get(), params_, 0, int(params_.size()));
    const int first = updatable_ ? 1 : 0;
    const int total = st.columnCount() - int(keys_.size());
    if (fields_.Count() == 0) {
        columnCount_ = std::size_t(std::max(0, total - first));
        for (int i = first; i < total; ++i) {
            auto fd = std::make_shared<detail::FieldData>();
            fd->name = QString::fromUtf8(sqlite3_column_name(st.get(), i));
            int size = 0;
            const char* decl = sqlite3_column_decltype(st.get(), i);
            fd->type = decl ? detail::typeFromDeclared(QByteArray(decl), &size) : 0;
            fd->size = size > 0 ? size : detail::defaultSizeOf(fd->type);
            if (const char* t = sqlite3_column_table_name(st.get(), i))
                fd->sourceTable = QString::fromUtf8(t);
            if (const char* o = sqlite3_column_origin_name(st.get(), i))
                fd->sourceField = QString::fromUtf8(o);
            fd->updatable = updatable_ && !fd->sourceField.isEmpty() && fd->sourceTable.compare(table_, Qt::CaseInsensitive) == 0;
            fd->ordinal = i - first;
            fields_.items().push_back(Field(fd, this, i - first));
        }
    }
    columnTypes_.resize(columnCount_);
    for (std::size_t c = 0; c < columnCount_; ++c)
        columnTypes_[c] = fields_.items()[c].impl()->type;
    store_.reset(columnCount_);
    lastRead_.assign(columnCount_, {});
    rowids_.clear();
    rowCount_ = 0; // counted row by row, so that a failing step leaves the rows read so far
    // A view shows a screenful: the first rows are read now, the rest when asked for.
    constexpr qsizetype kFirstRows = 256;
    const bool asNeeded = (options_ & dbFetchAsNeeded) && !updatable_;
    const qsizetype firstRows = asNeeded ? kFirstRows : std::numeric_limits<qsizetype>::max();
    bool more = false;
    while (!more && st.step()) {
        if (updatable_)
            rowids_.push_back(sqlite3_column_int64(st.get(), 0));
        readRow(st.get(), store_.appendRow(), first);
        ++rowCount_;
        more = rowCount_ == firstRows;
    }
    if (more) {
        try {
            const std::optional<qsizetype> known = params_.isEmpty() ? conn_->knownCount(countSql_) : std::nullopt;
            if (known) {
                expected_ = *known;
            } else {
                Statement counting(conn_->handle(), countSql_);
                detail::bindValues(counting.get(), params_, 0, int(params_.size()));
                expected_ = counting.step() ? qsizetype(sqlite3_column_int64(counting.get(), 0)) : 0;
                if (params_.isEmpty())
                    conn_->keepCount(countSql_, expected_);
            }
        } catch (const Error&) {
            expected_ = -1; // a statement that cannot be counted is read whole
        }
        if (expected_ > rowCount_ || expected_ < 0) {
            pending_ = std::move(owned);
            conn_->addPendingRead(this);
            if (expected_ < 0)
                readRest();
        }
    }
    resolveTypes(0);
}

void Recordset::readMore(qsizetype rows)
{
    const qsizetype from = rowCount_;
    try {
        if (paused_ && rowCount_ < rows) {
            if (recount_)
                recount();
            auto on = std::make_unique<Statement>(conn_->handle(), continuation(Reading::Rows));
            bindKeys(on->get());
            pending_ = std::move(on);
            paused_ = false;
        }
        while (pending_ && rowCount_ < rows) {
            if ((!tail_.empty() && rowCount_ >= tailStart()) || !pending_->step()) {
                joinTail();
                endReading();
                break;
            }
            if (knowsRows_) {
                const QByteArray key = rowKey(pending_->get());
                if (readKeys_.contains(key))
                    continue;
                readKeys_.insert(key);
            }
            readRow(pending_->get(), store_.appendRow(), 0);
            ++rowCount_;
        }
    } catch (...) {
        endReading();
        resolveTypes(from);
        throw;
    }
    resolveTypes(from);
}

void Recordset::readThrough(qsizetype row) const
{
    // A view scrolls on: the rows after the one asked for are read with it.
    constexpr qsizetype kReadAhead = 512;
    if (reading() && row >= rowCount_ && !inTail(row))
        const_cast<Recordset*>(this)->readMore(row + 1 + kReadAhead); // reading on is no change a caller can see
}

bool Recordset::readFromEnd()
{
    // A screenful and then some: Previous and the grid's last page stay among them.
    constexpr qsizetype kEndRows = 256;
    if (!reading() || keys_.empty())
        return false;
    if (!tail_.empty())
        return true;
    if (count() - rowCount_ <= kEndRows)
        return false; // as cheap to read on
    std::vector<std::byte*> rows;
    std::vector<QByteArray> keys;
    std::vector<std::shared_ptr<void>> first;
    try {
        Statement st(conn_->handle(), continuation(Reading::Rows, true));
        bindKeys(st.get());
        while (qsizetype(rows.size()) < kEndRows && st.step()) {
            QByteArray key = rowKey(st.get());
            if (knowsRows_ && readKeys_.contains(key))
                continue;
            rows.push_back(store_.keptRow());
            readRow(st.get(), rows.back(), 0);
            keys.push_back(std::move(key));
        }
        if (qsizetype(rows.size()) < kEndRows)
            return false; // fewer than counted: the rows are read in order
        first = keyValues(st.get(), int(columnCount_), keys_.size());
    } catch (const Error&) {
        return false;
    }
    tail_ = std::move(rows);
    tailKeys_ = std::move(keys);
    tailKey_ = std::move(first);
    if (knowsRows_)
        for (const QByteArray& key : tailKeys_)
            readKeys_.insert(key);
    return true;
}

void Recordset::joinTail()
{
    for (auto it = tail_.rbegin(); it != tail_.rend(); ++it)
        store_.appendKept(*it);
    rowCount_ += qsizetype(tail_.size());
    tail_.clear();
    tailKeys_.clear();
    tailKey_.clear();
}

void Recordset::endReading()
{
    pending_.reset();
    paused_ = false;
    recount_ = false;
    tail_.clear(); // rows read from the end and not joined are let go
    tailKeys_.clear();
    tailKey_.clear();
    lastKey_.clear();
    readKeys_.clear();
    knowsRows_ = false;
    conn_->removePendingRead(this);
    // The count and the rows can differ only for a statement whose rows change from one run to
    // the next (a clock or a random number in it): the rows read are the set.
    expected_ = rowCount_;
    for (std::size_t c = 0; c < columnCount_; ++c)
        columnTypes_[c] = fields_.items()[c].impl()->type;
}

void Recordset::beforeWrite()
{
    if (paused_) {
        recount_ = true;
        queueRecount();
        return;
    }
    if (keys_.empty() || !pending_) {
        readRest();
        return;
    }
    // The statement stands on the last row read: its keys are kept, and the statement ends
    // before the write.
    std::vector<std::shared_ptr<void>> last = keyValues(pending_->get(), int(columnCount_), keys_.size());
    // A row read before whose keys a write moves past the stop must not come again: the rows
    // read so far are known by their rowids, read again once (a set that is stopped again
    // knows them already, so no last key is set yet: the rows from the first on).
    if (!knowsRows_) {
        try {
            Statement again(conn_->handle(), continuation(Reading::Keys));
            bindKeys(again.get());
            for (qsizetype n = 0; n < rowCount_ && again.step(); ++n)
                readKeys_.insert(rowKey(again.get(), Reading::Keys));
            for (const QByteArray& key : tailKeys_)
                readKeys_.insert(key);
            knowsRows_ = true;
        } catch (const Error&) {
            readRest();
            return;
        }
    }
    lastKey_ = std::move(last);
    pending_.reset();
    paused_ = true;
    recount_ = true;
    queueRecount();
}

void Recordset::queueRecount()
{
    if (recountQueued_ || observers_.empty() || !QCoreApplication::instance())
        return;
    recountQueued_ = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, alive = std::weak_ptr<bool>(alive_)] {
            if (alive.expired())
                return;
            recountQueued_ = false;
            if (!open_ || !conn_->isOpen())
                return;
            count(); // does not raise: a count that fails keeps the one there was
            tellRecounted();
        },
        Qt::QueuedConnection);
}

void Recordset::tellRecounted()
{
    if (!recounted_)
        return;
    recounted_ = false;
    for (RecordsetObserver* o : std::vector<RecordsetObserver*>(observers_))
        o->recordsetChanged(RecordsetObserver::Change::Recounted, -1);
}

QByteArray Recordset::selectFor(Reading what) const
{
    // The keys alone when the select list binds no value (the values bound stay the same).
    if (what != Reading::Keys || leadingParams_ > 0)
        return selectList_;
    QByteArray list;
    for (const auto& key : keys_)
        list += (list.isEmpty() ? "" : ", ") + key.first;
    return list;
}

QByteArray Recordset::rowKey(void* raw, Reading what) const
{
    auto* st = static_cast<sqlite3_stmt*>(raw);
    const int tables = int(keys_.size()) - keyTerms_;
    const int first = what == Reading::Keys && leadingParams_ == 0 ? 0 : int(columnCount_);
    QByteArray key(qsizetype(tables) * 9, Qt::Uninitialized);
    char* p = key.data();
    for (int i = 0; i < tables; ++i) {
        const int col = first + keyTerms_ + i;
        const qint64 v = sqlite3_column_int64(st, col);
        *p++ = char(sqlite3_column_type(st, col) == SQLITE_NULL);
        std::memcpy(p, &v, sizeof v);
        p += sizeof v;
    }
    return key;
}

QByteArray Recordset::keyBound(const std::vector<std::shared_ptr<void>>& values, bool after) const
{
    if (values.empty())
        return "1";
    // Equal on the keys before one, and past the bound on that one. NULL comes first in an
    // ascending order and last in a descending one, as SQLite sorts.
    QByteArray bound;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        const auto& [key, descending] = keys_[i];
        const bool null = sqlite3_value_type(static_cast<sqlite3_value*>(values[i].get())) == SQLITE_NULL;
        const bool smaller = descending == after; // the rows past the bound hold smaller values
        if (smaller && null)
            continue;
        QByteArray term;
        for (std::size_t j = 0; j < i; ++j)
            term += keys_[j].first + " IS ? AND ";
        term += smaller ? "(" + key + " < ? OR " + key + " IS NULL)" : null ? key + " IS NOT NULL" : key + " > ?";
        bound += (bound.isEmpty() ? "(" : " OR (") + term + ")";
    }
    return bound.isEmpty() ? QByteArray("0") : bound;
}

void Recordset::boundValues(std::vector<void*>& out, const std::vector<std::shared_ptr<void>>& values, bool after) const
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        const bool null = sqlite3_value_type(static_cast<sqlite3_value*>(values[i].get())) == SQLITE_NULL;
        if (keys_[i].second == after && null)
            continue;
        for (std::size_t j = 0; j < i; ++j)
            out.push_back(values[j].get());
        if (!null)
            out.push_back(values[i].get());
    }
}

std::vector<Recordset::CountPart> Recordset::countParts() const
{
    if (lastKey_.empty() && tailKey_.empty())
        return {{"1", {}}};
    // A bound that names the other keys keeps the joins of their tables, and its OR keeps SQLite
    // from reading the first key's index as a range: the rows past the bounds on the first key
    // alone are counted apart (its values, then its NULLs), and the rows tied on it with either
    // bound by every key.
    const QByteArray& key = keys_[0].first;
    void* above = nullptr;
    void* below = nullptr;
    bool values = true, nulls = true;
    QByteArray ties;
    std::vector<void*> tied;
    auto narrow = [&](const std::vector<std::shared_ptr<void>>& bound, bool after) {
        if (bound.empty())
            return;
        void* value = bound[0].get();
        const bool null = sqlite3_value_type(static_cast<sqlite3_value*>(value)) == SQLITE_NULL;
        if (keys_[0].second == after) { // the smaller values lie past it, NULL the smallest
            values = values && !null;
            nulls = nulls && !null;
            if (!null)
                below = value;
        } else {
            nulls = false;
            if (!null)
                above = value;
        }
        ties += (ties.isEmpty() ? "" : " OR ") + key + " IS ?";
        tied.push_back(value);
    };
    narrow(lastKey_, true);
    narrow(tailKey_, false);
    std::vector<CountPart> parts;
    if (values) {
        CountPart part;
        if (above) {
            part.condition = key + " > ?";
            part.values.push_back(above);
        }
        if (below) {
            part.condition += (part.condition.isEmpty() ? "" : " AND ") + key + " < ?";
            part.values.push_back(below);
        }
        if (part.condition.isEmpty())
            part.condition = key + " IS NOT NULL";
        parts.push_back(std::move(part));
    }
    if (nulls)
        parts.push_back({key + " IS NULL", {}});
    CountPart edge{"(" + ties + ") AND (" + keyBound(lastKey_, true) + ") AND (" + keyBound(tailKey_, false) + ")",
                   std::move(tied)};
    boundValues(edge.values, lastKey_, true);
    boundValues(edge.values, tailKey_, false);
    parts.push_back(std::move(edge));
    return parts;
}

QByteArray Recordset::rowsLeft(const QByteArray& select) const
{
    return "SELECT " + select + " FROM " + fromPart_ + " WHERE " +
           (wherePart_.isEmpty() ? QByteArray() : "(" + wherePart_ + ") AND ") + "(" + keyBound(lastKey_, true) + ") AND (" +
           keyBound(tailKey_, false) + ")";
}

qsizetype Recordset::readRowsLeft() const
{
    // The rowids read, table by table, bound the rows looked at to a few found by rowid; the
    // rows read among them are known by all their rowids.
    const int tables = int(keys_.size()) - keyTerms_;
    std::vector<QSet<qint64>> rowids(static_cast<std::size_t>(tables));
    std::vector<bool> nulls(std::size_t(tables), false);
    for (const QByteArray& key : readKeys_) {
        for (int i = 0; i < tables; ++i) {
            const char* at = key.constData() + qsizetype(i) * 9;
            qint64 rowid = 0;
            std::memcpy(&rowid, at + 1, sizeof rowid);
            if (*at)
                nulls[std::size_t(i)] = true;
            else
                rowids[std::size_t(i)].insert(rowid);
        }
    }
    QByteArray among;
    for (int i = 0; i < tables; ++i) {
        const QByteArray& column = keys_[std::size_t(keyTerms_ + i)].first;
        QByteArray term;
        for (const qint64 rowid : rowids[std::size_t(i)])
            term += (term.isEmpty() ? column + " IN (" : QByteArray(", ")) + QByteArray::number(rowid);
        if (!term.isEmpty())
            term += ')';
        if (nulls[std::size_t(i)])
            term += (term.isEmpty() ? "" : " OR ") + column + " IS NULL";
        among += " AND (" + term + ")";
    }
    Statement st(conn_->handle(), rowsLeft(selectFor(Reading::Keys)) + among);
    bindKeys(st.get());
    qsizetype read = 0;
    while (st.step())
        read += readKeys_.contains(rowKey(st.get(), Reading::Keys));
    return read;
}

QByteArray Recordset::continuation(Reading what, bool fromEnd) const
{
    // After the last row read and before the first row read from the end.
    QByteArray sql = rowsLeft(selectFor(what));
    if (!fromEnd)
        return sql + orderBy_;
    for (std::size_t i = 0; i < keys_.size(); ++i)
        sql += (i ? ", " : " ORDER BY ") + keys_[i].first + (keys_[i].second ? "" : " DESC");
    return sql;
}

void Recordset::bindKeys(void* raw) const
{
    auto* st = static_cast<sqlite3_stmt*>(raw);
    detail::bindValues(st, params_, 0, int(params_.size()));
    std::vector<void*> values;
    boundValues(values, lastKey_, true);
    boundValues(values, tailKey_, false);
    int at = int(params_.size());
    for (void* value : values)
        sqlite3_bind_value(st, ++at, static_cast<sqlite3_value*>(value));
}

void Recordset::recount()
{
    recount_ = false;
    const qsizetype before = expected_;
    qsizetype left = 0;
    try {
        // Rows alone first, each part in a subquery of its own (SQLite leaves out the outer joins
        // that cannot add rows), the parts added up. A count that changed leaves out the rows read
        // before that a write moved past the stop: they are not read twice.
        const std::vector<CountPart> parts = countParts();
        QByteArray sql = "SELECT ";
        const QByteArray rows = "SELECT " + (leadingParams_ == 0 ? QByteArray("1") : selectList_) + " FROM " + fromPart_ +
                                " WHERE " + (wherePart_.isEmpty() ? QByteArray() : "(" + wherePart_ + ") AND ");
        for (const CountPart& part : parts)
            sql += (&part == &parts.front() ? "(" : " + (") + countOf(rows + "(" + part.condition + ")") + ")";
        Statement counting(conn_->handle(), sql);
        int at = 0;
        for (const CountPart& part : parts) {
            detail::bindValues(counting.get(), params_, 0, int(params_.size()), at + 1);
            at += int(params_.size());
            for (void* value : part.values)
                sqlite3_bind_value(counting.get(), ++at, static_cast<sqlite3_value*>(value));
        }
        left = counting.step() ? qsizetype(sqlite3_column_int64(counting.get(), 0)) : 0;
        left += qsizetype(tail_.size());
        if (rowCount_ + left != before && knowsRows_ && !readKeys_.isEmpty())
            left -= readRowsLeft();
    } catch (const Error&) {
        return; // the rows are read as they come; the count stays
    }
    expected_ = rowCount_ + left;
    // A current row read from the end stays the same row as the rows between change.
    if (!tail_.empty() && pos_ >= before - qsizetype(tail_.size()))
        pos_ += expected_ - before;
    if (expected_ != before)
        recounted_ = true;
}

QVariant Recordset::unreadValueAt(int row, int column) const
{
    if (row < 0 || !reading())
        return QVariant();
    if (inTail(row))
        return cellValue(tailRow(row), std::size_t(column));
    // A view asks while it paints, where nothing may raise: a row that cannot be read shows
    // empty, and the set ends at the rows read (the error is raised again by a requery).
    try {
        readThrough(row);
    } catch (const Error&) {
    }
    return row < rowCount_ ? cellValue(store_.row(row), std::size_t(column)) : QVariant();
}

int Recordset::resolvedType(int column)
{
    if (reading() && column >= 0 && std::size_t(column) < columnCount_ && fields_.items()[std::size_t(column)].impl()->type == 0)
        readRest();
    return column >= 0 && std::size_t(column) < columnCount_ ? fields_.items()[std::size_t(column)].impl()->type : 0;
}

void Recordset::resolveTypes(qsizetype fromRow)
{
    // Computed columns take the type of their first value.
    for (std::size_t c = 0; c < columnCount_; ++c) {
        detail::FieldData& f = *fields_.items()[c].impl();
        if (f.type != 0)
            continue;
        for (qsizetype r = fromRow; r < rowCount_; ++r) {
            const RowStore::Tag tag = RowStore::tag(store_.row(r), c);
            if (tag == RowStore::Null)
                continue;
            switch (tag) {
            case RowStore::Int:
            case RowStore::Int64: f.type = dbLong; break;
            case RowStore::Real: f.type = dbDouble; break;
            case RowStore::Date: f.type = dbDate; break;
            default: f.type = dbText; break;
            }
            break;
        }
        // Rows read again later take that type, as the field reports it; rows still to be read
        // for the first time are read as the first ones were.
        if (!reading())
            columnTypes_[c] = f.type;
    }
}

const Field& Recordset::missingField(int index) const
{
    throw Error(errItemNotFound, QStringLiteral("Item '%1' not found in this collection.").arg(index));
}

const Field& Recordset::Fields(const QString& name) const
{
    // Loops read the same few names row after row: each spelling is looked up once.
    if (const auto it = fieldByName_.constFind(name); it != fieldByName_.cend())
        return fields_.items()[std::size_t(*it)];
    const int i = fields_.indexOf(name);
    if (i < 0)
        throw Error(errItemNotFound, QStringLiteral("Item '%1' not found in this collection.").arg(name));
    if (fieldByName_.size() >= 256)
        fieldByName_.clear();
    fieldByName_.insert(name, i);
    return fields_.items()[std::size_t(i)];
}

QString Recordset::columnName(int column) const { return fields_(column).Name(); }
// For views: a computed column still without a value in the rows read so far has no type yet
// (a view shows it as text), rather than having every row read at once.
int Recordset::columnType(int column) const { return fields_(column).impl()->type; }

void Recordset::checkOpen() const
{
    if (!open_)
        throw Error(errObjectClosed, QStringLiteral("Object invalid or no longer set: the recordset is closed."));
}

void Recordset::checkCurrent() const
{
    checkOpen();
    if (onDeleted_)
        throw Error(errRecordDeleted, QStringLiteral("Record is deleted."));
    if (pos_ < 0 || pos_ >= count())
        throw noCurrentRecord();
}

void Recordset::checkUpdatable() const
{
    checkOpen();
    if (!updatable_)
        throw Error(errReadOnlyRecordset, QStringLiteral("Cannot update. The database or the object is read-only."));
}

bool Recordset::otherEof() const
{
    checkOpen();
    return count() == 0 || (!onDeleted_ && pos_ >= count());
}

bool Recordset::Bof() const
{
    checkOpen();
    return count() == 0 || (!onDeleted_ && pos_ < 0);
}

int Recordset::AbsolutePosition() const
{
    if (!open_ || onDeleted_ || pos_ < 0 || pos_ >= count())
        return -1;
    return int(pos_);
}

void Recordset::setAbsolutePosition(int position)
{
    checkOpen();
    if (position < 0 || position >= count())
        throw Error(errInvalidArgument, QStringLiteral("Invalid argument: there is no row %1.").arg(position));
    discardEdit();
    moveTo(position);
}

void Recordset::discardEdit()
{
    editMode_ = dbEditNone;
    buffer_.clear();
    dirty_.clear();
}

void Recordset::notify(RecordsetObserver::Change change, int row)
{
    if (observers_.empty())
        return;
    tellRecounted();
    for (RecordsetObserver* o : std::vector<RecordsetObserver*>(observers_))
        o->recordsetChanged(change, row);
}

void Recordset::moveTo(qsizetype position)
{
    pos_ = position;
    onDeleted_ = false;
    notify(RecordsetObserver::Change::Reposition, AbsolutePosition());
}

void Recordset::MoveFirst()
{
    checkOpen();
    discardEdit();
    if (count() == 0)
        throw noCurrentRecord();
    moveTo(0);
}

void Recordset::MoveLast()
{
    checkOpen();
    discardEdit();
    if (!readFromEnd())
        readRest();
    if (count() == 0)
        throw noCurrentRecord();
    moveTo(count() - 1);
}

void Recordset::moveNextOther()
{
    checkOpen();
    discardEdit();
    if (onDeleted_) {
        moveTo(std::min(pos_, rowCount_));
        return;
    }
    if (count() == 0 || pos_ >= count())
        throw noCurrentRecord();
    moveTo(pos_ + 1);
}

void Recordset::MovePrevious()
{
    checkOpen();
    discardEdit();
    if (onDeleted_) {
        moveTo(std::max<qsizetype>(pos_ - 1, -1));
        return;
    }
    if (count() == 0 || pos_ < 0)
        throw noCurrentRecord();
    moveTo(pos_ - 1);
}

Criteria& Recordset::criteria(const QString& text)
{
    auto it = criteria_.find(text);
    if (it != criteria_.end())
        return **it;
    auto c = std::make_shared<Criteria>(text);
    c->bind([this](const QString& name) { return fields_.indexOf(name); });
    if (criteria_.size() > 64)
        criteria_.clear();
    criteria_.insert(text, c);
    return *c;
}

bool Recordset::find(const QString& text, qsizetype start, int step)
{
    checkOpen();
    discardEdit();
    const Criteria& c = criteria(text);
    qsizetype row = start;
    const auto valueOf = [this, &row](int col) -> QVariant { return cellValue(store_.row(row), std::size_t(col)); };
    for (;;) {
        for (; row >= 0 && row < rowCount_; row += step) {
            if (c.matches(valueOf)) {
                noMatch_ = false;
                moveTo(row);
                return true;
            }
        }
        // A forward search reads on only as far as its row.
        if (step < 0 || row < 0 || !reading())
            break;
        readMore(rowCount_ + 1024);
    }
    noMatch_ = true;
    return false;
}

// A backward search reads every row first: it starts from the last.
void Recordset::FindFirst(const QString& c) { find(c, 0, 1); }

void Recordset::FindLast(const QString& c)
{
    readRest();
    find(c, rowCount_ - 1, -1);
}

void Recordset::FindNext(const QString& c) { find(c, onDeleted_ ? pos_ : std::max<qsizetype>(pos_ + 1, 0), 1); }

void Recordset::FindPrevious(const QString& c)
{
    readRest();
    find(c, std::min(pos_ - 1, rowCount_ - 1), -1);
}

QVariant Recordset::otherFieldValue(int column) const
{
    checkOpen();
    if (editMode_ != dbEditNone)
        return buffer_[std::size_t(column)];
    checkCurrent();
    if (inTail(pos_))
        return cellValue(tailRow(pos_), std::size_t(column));
    readThrough(pos_);
    if (pos_ >= rowCount_)
        throw noCurrentRecord(); // fewer rows than counted
    return cellValue(store_.row(pos_), std::size_t(column));
}

void Recordset::setFieldValue(int column, const QVariant& value)
{
    checkOpen();
    if (editMode_ == dbEditNone)
        throw Error(errUpdateWithoutEdit, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    const detail::FieldData& f = *fields_.items()[std::size_t(column)].impl();
    if (!f.updatable)
        throw Error(3164, QStringLiteral("The field '%1' cannot be updated.").arg(f.name));
    buffer_[std::size_t(column)] = coerce(f, value);
    dirty_[std::size_t(column)] = true;
}

void Recordset::AddNew()
{
    checkUpdatable();
    discardEdit();
    posBeforeAdd_ = pos_;
    buffer_.assign(columnCount_, QVariant());
    dirty_.assign(columnCount_, false);
    editMode_ = dbEditAdd;
}

void Recordset::Edit()
{
    checkUpdatable();
    checkCurrent();
    discardEdit();
    buffer_.resize(columnCount_);
    for (std::size_t c = 0; c < columnCount_; ++c)
        buffer_[c] = cellValue(store_.row(pos_), c);
    dirty_.assign(columnCount_, false);
    editMode_ = dbEditInProgress;
}

void Recordset::CancelUpdate()
{
    checkOpen();
    discardEdit();
}

void Recordset::Update()
{
    checkOpen();
    if (editMode_ == dbEditNone)
        throw Error(errUpdateWithoutEdit, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    sqlite3* db = conn_->handle();
    const QByteArray table = quoteIdent(table_);
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < columnCount_; ++i)
        if (dirty_[i])
            changed.push_back(i);
    auto column = [this](std::size_t i) { return quoteIdent(fields_.items()[i].impl()->sourceField); };

    if (editMode_ == dbEditInProgress) {
        if (changed.empty()) {
            discardEdit();
            return;
        }
        QByteArray set;
        for (std::size_t k = 0; k < changed.size(); ++k)
            set += (k ? ", " : "") + column(changed[k]) + " = ?";
        detail::CachedStatement st = cachedStatement(*conn_, "UPDATE " + table + " SET " + set + " WHERE rowid = ?");
        for (std::size_t k = 0; k < changed.size(); ++k)
            st.bind(int(k) + 1, buffer_[changed[k]]);
        st.bindInt64(int(changed.size()) + 1, rowids_[std::size_t(pos_)]);
        st.step(); // raises, keeping the pending edit
        const qint64 rowid = rowids_[std::size_t(pos_)];
        discardEdit();
        refetch(rowid, pos_, false);
        notify(RecordsetObserver::Change::RowChanged, int(pos_));
        return;
    }

    QByteArray cols, marks;
    for (std::size_t k = 0; k < changed.size(); ++k) {
        cols += (k ? ", " : "") + column(changed[k]);
        marks += k ? ", ?" : "?";
    }
    detail::CachedStatement st =
        cachedStatement(*conn_, changed.empty() ? "INSERT INTO " + table + " DEFAULT VALUES"
                                                : "INSERT INTO " + table + " (" + cols + ") VALUES (" + marks + ")");
    for (std::size_t k = 0; k < changed.size(); ++k)
        st.bind(int(k) + 1, buffer_[changed[k]]);
    st.step();
    const qint64 rowid = sqlite3_last_insert_rowid(db);
    const qsizetype before = posBeforeAdd_;
    discardEdit();
    refetch(rowid, rowCount_, true);
    pos_ = before; // the current row stays where it was; the new row waits at the end
    notify(RecordsetObserver::Change::RowAppended, int(rowCount_ - 1));
}

void Recordset::refetch(qint64 rowid, qsizetype row, bool append)
{
    detail::CachedStatement st = cachedStatement(*conn_, "SELECT " + alias_ + ".rowid, " + selectList_ + " FROM " + fromPart_ +
                                                             " WHERE " + alias_ + ".rowid = ?");
    detail::bindValues(st.get(), params_, 0, leadingParams_);
    st.bindInt64(leadingParams_ + 1, rowid);
    std::vector<std::byte> fresh(store_.rowBytes());
    if (st.step()) {
        readRow(st.get(), fresh.data(), 1);
    } else {
        for (std::size_t c = 0; c < columnCount_; ++c)
            store_.set(fresh.data(), c, RowStore::Null, 0);
    }
    if (append) {
        store_.insertRow(rowCount_, fresh.data());
        rowids_.push_back(rowid);
        ++rowCount_;
    } else {
        store_.replaceRow(row, fresh.data());
    }
}

void Recordset::Delete()
{
    checkUpdatable();
    checkCurrent();
    discardEdit();
    detail::CachedStatement st = cachedStatement(*conn_, "DELETE FROM " + quoteIdent(table_) + " WHERE rowid = ?");
    st.bindInt64(1, rowids_[std::size_t(pos_)]);
    st.step();
    store_.eraseRow(pos_);
    rowids_.erase(rowids_.begin() + pos_);
    --rowCount_;
    onDeleted_ = true;
    notify(RecordsetObserver::Change::RowRemoved, int(pos_));
}

namespace {

// '?' placeholders of translated SQL, those inside quotes left out.
int placeholdersIn(const QByteArray& sql)
{
    int count = 0;
    char quote = 0;
    for (const char c : sql) {
        if (quote)
            quote = c == quote ? 0 : quote; // a doubled quote closes and opens again
        else if (c == '\'' || c == '"')
            quote = c;
        else
            count += c == '?';
    }
    return count;
}

} // namespace

bool Recordset::refreshRow(int row, bool replace, const QString& criteria, const QVariantList& values)
{
    checkOpen();
    // The rows up to that one; a row put at the end of the rows read while more are to come
    // could be read again, so then the rest is read first.
    readThrough(row);
    if (row >= rowCount_ && reading())
        readRest();
    if (row < 0 || row > rowCount_ - (replace ? 1 : 0))
        throw Error(errInvalidArgument, QStringLiteral("Invalid argument: there is no row %1.").arg(row));
    if (fromPart_.isEmpty())
        throw Error(3219, QStringLiteral("Invalid operation: the recordset reads no table."));
    const jetsql::Translation& condition = conn_->translate(QStringLiteral("SELECT 1 FROM t WHERE ") + criteria);
    QByteArray sql =
        "SELECT " + (updatable_ ? alias_ + ".rowid, " : QByteArray()) + selectList_ + " FROM " + fromPart_ + " WHERE ";
    sql += wherePart_.isEmpty() ? "(" + condition.wherePart + ")" : "(" + wherePart_ + ") AND (" + condition.wherePart + ")";
    // The statement's own values of its select list, FROM and WHERE, then the condition's.
    const int own = leadingParams_ + placeholdersIn(wherePart_);
    if (own > params_.size())
        throw Error(3219, QStringLiteral("Invalid operation: the recordset's values do not fit its statement."));
    QVariantList all = params_.mid(0, own);
    all += values;
    Statement st(conn_->handle(), sql);
    detail::checkParameterCount(st.get(), int(all.size()));
    detail::bindValues(st.get(), all, 0, int(all.size()));
    std::vector<std::byte> fresh;
    qint64 rowid = 0;
    if (st.step()) {
        if (updatable_)
            rowid = sqlite3_column_int64(st.get(), 0);
        fresh.resize(store_.rowBytes());
        readRow(st.get(), fresh.data(), updatable_ ? 1 : 0);
    }
    if (fresh.empty()) {
        if (!replace)
            return false;
        discardEdit();
        store_.eraseRow(row);
        if (updatable_)
            rowids_.erase(rowids_.begin() + row);
        --rowCount_;
        expected_ -= reading(); // the rows still to read stay as counted
        if (pos_ > row)
            --pos_;
        else if (pos_ == row)
            onDeleted_ = true;
        notify(RecordsetObserver::Change::RowRemoved, row);
        return false;
    }
    if (replace) {
        store_.replaceRow(row, fresh.data());
        if (updatable_)
            rowids_[std::size_t(row)] = rowid;
        notify(RecordsetObserver::Change::RowChanged, row);
        return true;
    }
    store_.insertRow(row, fresh.data());
    if (updatable_)
        rowids_.insert(rowids_.begin() + row, rowid);
    if (knowsRows_)
        readKeys_.insert(rowKey(st.get()));
    ++rowCount_;
    expected_ += reading();
    if (pos_ >= row)
        ++pos_;
    notify(RecordsetObserver::Change::RowInserted, row);
    return true;
}

void Recordset::Requery()
{
    checkOpen();
    discardEdit();
    load();
    pos_ = 0;
    onDeleted_ = false;
    noMatch_ = false;
    notify(RecordsetObserver::Change::Requeried, -1);
}

void Recordset::Close()
{
    if (!open_)
        return;
    open_ = false;
    discardEdit();
    if (reading())
        endReading();
    store_.reset(0);
    lastRead_.clear();
    rowids_.clear();
    rowCount_ = 0;
    notify(RecordsetObserver::Change::Closed, -1);
}

void Recordset::addObserver(RecordsetObserver* observer)
{
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void Recordset::removeObserver(RecordsetObserver* observer)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

} // namespace dao
