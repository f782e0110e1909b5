#pragma once
// Fixture of the contacts window tests: the schema, caches of the test's own, message
// boxes captured and answered by script, English or Indonesian texts, a short tick.
#include <QApplication>
#include <QTest>
#include <deque>

#include "common/glo.h"
#include "contacts/polwen.h"
#include "tests/compose/compose_fixture.h"

namespace tavo::test {

class ContactsFixture : public RowsFixture {
protected:
    void SetUp() override {
        RowsFixture::SetUp();
        if (HasFatalFailure()) return;
        glo::BAHASA.set(glo::BAHASA_INDONESIA);
        polwen::setTickMs(50);
        POLWEN_INIT();
        setHeadlessMessageAnswerer([this](const QString&, const QString& message, const QString& buttons) {
            asked_ << message;
            askedButtons_ << buttons;
            if (answers_.empty()) return -1;
            const int a = answers_.front();
            answers_.pop_front();
            return a;
        });
    }
    void TearDown() override {
        // The name refreshes the windows started use this test's caches.
        EXPECT_TRUE(waitBackgroundSinkronisasiKontakSms(60000));
        setHeadlessMessageAnswerer({});
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        QApplication::processEvents();
        glo::BAHASA.set(glo::BAHASA_INDONESIA);
        glo::FLAG_EXIT_PROGRAM = 0;
        RowsFixture::TearDown();
    }

    // The next answers to message boxes with buttons, in order (1 or 2).
    void answer(std::initializer_list<int> answers) { answers_.insert(answers_.end(), answers); }

    static void addContactRow(long id, const QString& name, const QString& number, const QString& address = {}) {
        ASSERT_TRUE(dbExec(QStringLiteral("insert into kontak(id_kontak, nama_kontak, no_handphone, alamat_kontak) "
                                          "values(?, ?, ?, ?)"),
                           {qint64(id), name, number, address}));
        CacheFile f(CacheKind::Kontak);
        ASSERT_TRUE(f.open());
        KONTAK_LIST_TPS k;
        k.ID_KONTAK = id;
        k.NAMA_KONTAK = name;
        k.NO_HANDPHONE = number;
        f.add(k);
    }
    static void addGroupRow(long id, const QString& name, const std::vector<long>& members) {
        ASSERT_TRUE(dbExec("insert into grup(id_grup, nama_grup) values(?, ?)", {qint64(id), name}));
        for (long m : members)
            ASSERT_TRUE(dbExec("insert into kontak_grup(id_kontak, id_grup) values(?, ?)", {qint64(m), qint64(id)}));
    }
    static bool inCache(long id) {
        CacheFile f(CacheKind::Kontak);
        QVariantList row;
        return f.open() && f.getRow(id, &row);
    }

    CapturedOutput out_;
    QStringList asked_;
    QStringList askedButtons_;
    std::deque<int> answers_;
};

}  // namespace tavo::test
