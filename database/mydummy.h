#pragma once
// Result records: the rows of an ad hoc select read by position into rcol1..rcol30.
// The narrow shape holds texts of 100 characters (rcol30: 254); the wide shape holds
// message texts of 1600 characters in rcol2..rcol5. Each instance belongs to the
// thread that made it and runs its statements on that thread's connection.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <array>

#include "common/db.h"

namespace tavo {

enum class DummyShape { Narrow, Wide };

class ResultRecord {
public:
    static constexpr int COLUMNS = 30;

    explicit ResultRecord(DummyShape shape) : shape_(shape) {}

    // Runs a statement (values bound to its '?' in order). For a select, next()
    // fetches its rows one at a time into the fields.
    bool exec(const QString& sql, const QVariantList& values = {});
    // Next row into rcol1..rcol30 (columns the select lacks become null); false at the end.
    bool next();
    // Existence probe: a select of the constant 1 as rcol1; true when its first row has
    // rcol1 = 1. A failed statement is "not found" with failed() set.
    bool probe(const QString& sql, const QVariantList& values = {});

    bool failed() const { return failed_; }
    const QString& error() const { return query_.error(); }
    const QString& errorCode() const { return query_.nativeErrorCode(); }

    // Field i (1..30) as read, texts cut to the shape's width.
    const QVariant& rcol(int i) const;
    QString text(int i) const { return rcol(i).toString(); }
    double number(int i) const { return rcol(i).toDouble(); }
    qint64 integer(int i) const { return rcol(i).toLongLong(); }
    QDate date(int i) const { return rcol(i).toDate(); }
    QDateTime dateTime(int i) const { return rcol(i).toDateTime(); }

    // Width in characters of text field i in this shape (0 for number and date fields).
    int textWidth(int i) const;
    DummyShape shape() const { return shape_; }

private:
    DummyShape shape_;
    DbQuery query_;
    bool failed_ = false;
    int columns_ = 0;
    std::array<QVariant, COLUMNS + 1> fields_{};
};

// The named result records of the system and their shapes.
struct MYDUMMY : ResultRecord { MYDUMMY() : ResultRecord(DummyShape::Narrow) {} };
struct MYDUMMY5 : ResultRecord { MYDUMMY5() : ResultRecord(DummyShape::Narrow) {} };
#define TAVO_WIDE_DUMMY(Name) \
    struct Name : ResultRecord { Name() : ResultRecord(DummyShape::Wide) {} }
TAVO_WIDE_DUMMY(MYDUMMY2);
TAVO_WIDE_DUMMY(MYDUMMY3);
TAVO_WIDE_DUMMY(MYDUMMY4);
TAVO_WIDE_DUMMY(MYDUMMY6);
TAVO_WIDE_DUMMY(MYDUMMY7);
TAVO_WIDE_DUMMY(MYDUMMY8);
TAVO_WIDE_DUMMY(MYDUMMY81);
TAVO_WIDE_DUMMY(MYDUMMY9);
TAVO_WIDE_DUMMY(MYDUMMYS);
TAVO_WIDE_DUMMY(MYDUMMY_INBOX);
TAVO_WIDE_DUMMY(MYDUMMY_OUTBOX);
TAVO_WIDE_DUMMY(MYDUMMY_OUTBOX2);
TAVO_WIDE_DUMMY(MYDUMMY_OUTBOX4);
TAVO_WIDE_DUMMY(MYDUMMY_SENT);
TAVO_WIDE_DUMMY(MYDUMMY_SENT_JADWAL);
TAVO_WIDE_DUMMY(MYDUMMY_SENT_JADWAL_QUEUE);
TAVO_WIDE_DUMMY(MYDUMMY_CEK_OUTBOX);
TAVO_WIDE_DUMMY(MYDUMMY_SENT_OUTBOX);
TAVO_WIDE_DUMMY(MYDUMMY_BLACKLIST);
TAVO_WIDE_DUMMY(MYDUMMY_BUFFER);
#undef TAVO_WIDE_DUMMY

}  // namespace tavo
