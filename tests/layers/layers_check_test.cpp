// The build's layer check (cmake/check_layers.cmake) over a small source tree of one file: an
// include that points up is refused, naming the file; one that points down passes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The file is a path inside the source tree. The include keeps its quotes or angle brackets, so
// one field covers both forms.
struct Case {
  const char* file;
  const char* include;
  bool refused;
};

// GoogleTest prints a parameter through this operator when a case fails; without it the report
// would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Case& c) {
  return os << c.file << " includes " << c.include;
}

class LayerCheck : public ::testing::TestWithParam<Case> {};

TEST_P(LayerCheck, RefusesOnlyIncludesThatPointUp) {
  const Case c = GetParam();
  // A fresh tree for each case, removed with the object, so a finding can come from nothing but
  // the one file written below.
  QTemporaryDir src;
  ASSERT_TRUE(src.isValid());
  const QString path = src.filePath(c.file);
  // Opening a file for writing does not create its folders, so they are made first.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray("#pragma once\n#include ") + c.include + "\n");
  // Closing flushes the buffer; cmake is another process and would otherwise read an empty or
  // partial file.
  f.close();

  QProcess cmake;
  // CMake writes its errors to standard error. Merging the channels lets one read below collect
  // everything it said.
  cmake.setProcessChannelMode(QProcess::MergedChannels);
  // With -P cmake runs the script without configuring a project. The definitions must stand before
  // -P to be visible to the script.
  cmake.start(ORX_CMAKE,
              {"-DRULES=" ORX_LAYER_RULES, "-DSOURCE_DIR=" + src.path(), "-P", ORX_LAYER_CHECK});
  // False on a timeout of a minute and also when cmake could not be started, so the exit code is
  // read after a real run.
  ASSERT_TRUE(cmake.waitForFinished(60000));
  const QString said = QString::fromUtf8(cmake.readAll());
  EXPECT_EQ(cmake.exitCode() != 0, c.refused) << said.toStdString();
  // Checked in both directions: a refusal has to name the file, and a pass must not mention it.
  EXPECT_EQ(said.contains(c.file), c.refused) << said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Includes, LayerCheck,
    ::testing::Values(
        Case{"core/a.h", "\"db/database.h\"", true}, Case{"core/a.cpp", "<sqlite3.h>", true},
        Case{"core/a.h", "\"b.h\"", false},  // its own folder
        Case{"db/a.cpp", "\"core/value.h\"", false}, Case{"db/a.cpp", "<sqlite3.h>", false},
        Case{"db/a.cpp", "\"classes/session/session.h\"", true},
        Case{"classes/business/a.cpp", "\"classes/ui/colour.h\"", true},
        Case{"classes/session/a.cpp", "\"classes/business/obgem.h\"", false},
        Case{"classes/session/a.h", "<QtWidgets/QWidget>", true},
        Case{"classes/session/a.h", "<QtGui/QFont>", false},
        Case{"classes/ui/a.cpp", "\"classes/business/obcolours.h\"", false},
        Case{"classes/ui/a.cpp", "\"prog/icdpicker.h\"", true},
        Case{"prog/a.cpp", "\"app/cli.h\"", true}, Case{"prog/a.cpp", "<QtTest/QTest>", true},
        Case{"app/a.cpp", "\"prog/icdselpat.h\"", false},
        // A relative include is judged by the folder it reaches.
        Case{"core/a.cpp", "\"../prog/icdpicker.h\"", true},
        Case{"classes/business/a.cpp", "\"../ui/message_box.h\"", true},
        Case{"db/a.cpp", "\"./../classes/session/session.h\"", true},
        Case{"classes/ui/a.cpp", "\"../business/obgem.h\"", false},
        Case{"db/a.cpp", "\"../core/value.h\"", false},
        // Inside the class library a folder includes only the folders of earlier groups.
        Case{"classes/business/a.cpp", "\"classes/session/session.h\"", true},
        Case{"classes/util/a.cpp", "\"classes/session/session.h\"", true},
        Case{"classes/util/a.cpp", "\"../business/obgem.h\"", true},
        Case{"classes/business/a.cpp", "\"../util/translate.h\"", false},
        Case{"classes/spt/a.cpp", "\"classes/reference/gem_import.h\"", true},  // one group
        Case{"classes/schedule/a.h", "\"../conversion/conversion_writer.h\"", true},
        Case{"classes/conversion/a.cpp", "\"classes/schedule/schedule.h\"", true},
        Case{"classes/schedule/a.cpp", "\"classes/session/session.h\"", true},
        Case{"classes/session/a.cpp", "\"classes/schedule/schedule.h\"", false},
        Case{"classes/schedule/a.cpp", "\"../suite/suite_hooks.h\"", false},
        Case{"classes/schedule/a.cpp", "\"b.h\"", false}));

// A folder of an ordered layer that the order leaves out is refused, so a new folder gets its
// place before anything in it builds.
TEST(LayerCheck, RefusesAFolderWithoutAPlaceInTheOrder) {
  // The two cases differ in the order line alone, so the missing place of classes/b is the sole
  // reason for a refusal.
  const struct {
    const char* order;
    bool refused;
  } cases[] = {{"classes/a", true}, {"classes/a|classes/b", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    QTemporaryDir src;
    ASSERT_TRUE(src.isValid());
    // The tree holds just classes/b. The rules also name classes/a, which is not created.
    ASSERT_TRUE(QDir().mkpath(src.filePath("classes/b")));
    QFile header(src.filePath("classes/b/x.h"));
    ASSERT_TRUE(header.open(QIODevice::WriteOnly));
    // The header includes nothing, so no include rule can be what refuses it.
    header.write("#pragma once\n");
    header.close();
    QFile rules(src.filePath("layers.rules"));
    ASSERT_TRUE(rules.open(QIODevice::WriteOnly));
    // Both folders belong to the layer in either case. The last line is completed from the case:
    // with "classes/a" the folder classes/b has no place, with "classes/a|classes/b" it comes
    // second.
    rules.write(QByteArray("guarded|QtCore\n"
                           "orx_classes|classes/a,classes/b|classes/a,classes/b|QtCore\n"
                           "order|orx_classes|") +
                c.order + "\n");
    rules.close();

    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    // Uses the rules file written above in place of the project's own, so changes to the real
    // layers do not affect this test.
    cmake.start(ORX_CMAKE, {"-DRULES=" + rules.fileName(), "-DSOURCE_DIR=" + src.path(), "-P",
                            ORX_LAYER_CHECK});
    ASSERT_TRUE(cmake.waitForFinished(60000));
    const QString said = QString::fromUtf8(cmake.readAll());
    EXPECT_EQ(cmake.exitCode() != 0, c.refused) << said.toStdString();
    // The exit code alone could come from some other error, such as rules that do not parse, so
    // the message is checked too.
    EXPECT_EQ(said.contains("classes/b has no place"), c.refused) << said.toStdString();
  }
}

}  // namespace
