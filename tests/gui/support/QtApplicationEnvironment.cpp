#include "gui/app/HandOverWindows.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {
// Widgets need one QApplication for the whole test process. Run by hand the
// tests still stay off the screen.
class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        static int argc = 1;
        static char name[] = "sorvane_tests";
        static char* argv[] = { name, nullptr };
        m_app = std::make_unique<QApplication>(argc, argv);
        HandOverWindows::provide();
    }

    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);
} // namespace
