#include <QApplication>

#include <gmock/gmock.h>

// Font discovery keeps its tables until the process ends.
extern "C" const char* __lsan_default_suppressions() { // NOLINT(bugprone-reserved-identifier)
    return "leak:libfontconfig\n";
}

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    // Fonts and HTML views need an application object, though no test opens a window through it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
