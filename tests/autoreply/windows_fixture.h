#pragma once
// Fixture of the settings window tests: the responder fixture with a group cache of the
// test's own, scripted message boxes and helpers that find controls by accessible name.
#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <memory>

#include "autoreply/windows/answer_windows.h"
#include "database/cache_store.h"
#include "database/settings_store.h"
#include "tests/autoreply/responder_fixture.h"
#include "utility/window_registry.h"
#include "tests/support/widget_find.h"

namespace tavo::test {

struct Box {
    QString message;
    QString buttons;
};

class WindowsTest : public ResponderTest {
protected:
    void SetUp() override {
        ResponderTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(dir_.isValid());
        savedGrup_ = glo::GRUP_LIST_TPS.get();
        glo::GRUP_LIST_TPS.set(dir_.filePath(QStringLiteral("grup.dat")));
        glo::BAHASA.set(glo::BAHASA_INDONESIA);
        glo::FLAG_AUTO_RESPOND_REFRESH = 0;
        lomitar::registerAnswerWindows();
        setHeadlessMessageAnswerer([this](const QString&, const QString& m, const QString& b) {
            boxes.push_back({m, b});
            return answer;
        });
    }
    void TearDown() override {
        setHeadlessMessageAnswerer({});
        // Menus are top-level widgets owned by a window: only the windows are deleted.
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!w->parentWidget()) windows << w;
        for (const QPointer<QWidget>& w : windows) delete w.data();
        for (const auto& r : threadRecords()) HAPUS_THREAD_RECORD(r.ID);
        glo::GRUP_LIST_TPS.set(savedGrup_);
        glo::BAHASA.set(glo::BAHASA_INDONESIA);
        ResponderTest::TearDown();
    }

    // A group in the table and in the group cache.
    static void cachedGroup(qlonglong id, const QString& name) {
        group(id, name);
        CacheFile f(CacheKind::Grup);
        ASSERT_TRUE(f.open());
        GRUP_LIST_TPS g;
        g.ID_GRUP = id;
        g.NAMA_GRUP = name;
        ASSERT_TRUE(f.add(g));
    }
    static QString stored(const QString& key) {
        bool ok = false;
        const QString v = GET_KONFIGURASI_TAVO(key, &ok);
        return ok ? v : QStringLiteral("<failed>");
    }
    static QString text(const QString& sql) { return dbScalar(sql).toString(); }
    static qlonglong settingRows() { return count(QStringLiteral("select count(*) from konfigurasi_tavo")); }
    QStringList messages() const {
        QStringList out;
        for (const Box& b : boxes) out << b.message;
        return out;
    }

    std::vector<Box> boxes;
    int answer = -1;  // the default button
    QTemporaryDir dir_;

private:
    QString savedGrup_;
};

}  // namespace tavo::test
