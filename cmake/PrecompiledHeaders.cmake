# Precompiled headers: the Qt headers that most files of a group include, parsed once for the
# group instead of once per file. The first target of a group builds them and the others reuse
# them, so a group must share its compile flags and definitions (clang refuses a mismatch).
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them, to check that each file includes
# what it uses.
set(OSTREL_PCH_CORE <QString> <QStringList> <QByteArray> <QList> <QFileInfo> <QDir> <algorithm>
  <vector> <optional>)
set(OSTREL_PCH_WIDGETS ${OSTREL_PCH_CORE} <QObject> <QWidget> <QApplication> <QTimer> <QLabel>
  <QPushButton> <QMdiArea> <QMdiSubWindow>)
set(OSTREL_PCH_EDITOR ${OSTREL_PCH_WIDGETS} <Qsci/qsciscintilla.h>)
set(OSTREL_PCH_TESTS <QTest> <QSignalSpy> <QTemporaryDir> <QFile> <memory>)

function(ostrel_precompile target group)
  get_property(donor GLOBAL PROPERTY ostrel_pch_donor_${group})
  if(donor)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  else()
    target_precompile_headers(${target} PRIVATE ${ARGN})
    set_property(GLOBAL PROPERTY ostrel_pch_donor_${group} ${target})
  endif()
endfunction()
