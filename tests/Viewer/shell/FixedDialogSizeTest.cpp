/*
 * Checks with real widgets that an ordinary dialog cannot be resized once shown, while file
 * pickers, print previews, dialogs marked resizable and windows that are not dialogs stay free.
 * Each test first installs both event filters on the application, then shows a window and runs the
 * event loop, and only then reads the size limits. The second test also lengthens the text of a
 * dialog already shown and expects the fixed size to follow its contents.
 */
#include "Viewer/shell/DialogTitleFit.h"
#include "Viewer/shell/FixedDialogSize.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qarn::shell {
namespace {

// The two filters as the program installs them: the title fit sees a
// dialog first.
class DialogFilters {
public:
    // Qt calls the filter installed last first, so m_title goes in after m_fixed. Swapping the two
    // lines would swap the order in which they see each event.
    DialogFilters()
    {
        qApp->installEventFilter(&m_fixed);
        qApp->installEventFilter(&m_title);
    }
    ~DialogFilters()
    {
        qApp->removeEventFilter(&m_title);
        qApp->removeEventFilter(&m_fixed);
    }

private:
    FixedDialogSize m_fixed;
    DialogTitleFit m_title;
};

// A dialog of a text and an OK/Cancel row.
std::unique_ptr<QDialog> TextDialog(const QString& text, QLabel** label = nullptr)
{
    auto dialog = std::make_unique<QDialog>();
    // The layout hands the widgets added to it to the dialog, which then owns them. A pointer
    // returned through `label` is therefore good only while the dialog lives.
    auto* layout = new QVBoxLayout(dialog.get());
    auto* shown = new QLabel(text);
    layout->addWidget(shown);
    layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel));
    if (label)
        *label = shown;
    return dialog;
}

// A fresh widget has a minimum of 0 x 0 and a very large maximum, so equal limits mean that
// something set them. The last comparison makes sure the window really has that size.
bool Fixed(const QWidget& window)
{
    return window.minimumSize() == window.maximumSize() && window.minimumSize() == window.size();
}

TEST(FixedDialogSize, ShownDialogsKeepTheirSizeExceptPickersAndPreviews)
{
    DialogFilters filters;
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
        bool fixed;
        QSize size; // the size it keeps, when it was given one
    };
    const Case cases[] = {
        {"dialog at its own size", [] { return TextDialog("Enter the password."); }, true, {}},
        {"dialog sized larger",
            [] {
                auto dialog = TextDialog("Enter the password.");
                dialog->resize(500, 300);
                return dialog;
            },
            true, {500, 300}},
        {"dialog without a layout",
            [] {
                auto dialog = std::make_unique<QDialog>();
                dialog->resize(200, 100);
                return dialog;
            },
            true, {200, 100}},
        {"file picker",
            [] {
                auto picker = std::make_unique<QFileDialog>();
                picker->setOption(QFileDialog::DontUseNativeDialog);
                return picker;
            },
            false, {}},
        {"print preview", [] { return std::make_unique<QPrintPreviewDialog>(); }, false, {}},
        {"dialog marked resizable",
            [] {
                auto dialog = TextDialog("Sized by the user.");
                dialog->setProperty("resizable", true);
                return dialog;
            },
            false, {}},
        {"window that is not a dialog",
            [] {
                auto window = std::make_unique<QWidget>();
                window->resize(200, 100);
                return window;
            },
            false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> window = c.make();
        window->show();
        QApplication::processEvents();
        EXPECT_EQ(Fixed(*window), c.fixed) << window->minimumWidth() << "x" << window->minimumHeight() << " .. "
                                           << window->maximumWidth() << "x" << window->maximumHeight();
        if (c.fixed) {
            // expandedTo takes the larger value in each direction, so equality means the window is
            // nowhere smaller than its minimum hint.
            EXPECT_EQ(window->size(), window->size().expandedTo(window->minimumSizeHint()));
        }
        // A case written with {} holds QSize's default of -1 x -1, which is not valid, so no exact
        // size is asked of it.
        if (c.size.isValid()) {
            EXPECT_EQ(window->size(), c.size);
        }
        window->close();
    }
}

TEST(FixedDialogSize, AFixedDialogGrowsToItsTitleAndContents)
{
    DialogFilters filters;
    QLabel* label = nullptr;
    std::unique_ptr<QDialog> dialog = TextDialog("Short.", &label);
    dialog->setWindowTitle("The searched file is protected with a password, which is asked for here");
    dialog->show();
    QApplication::processEvents();
    ASSERT_TRUE(Fixed(*dialog));
    EXPECT_GE(dialog->width(), DialogTitleFit::TitleWidth(*dialog));
    // Contents that need more room than the fixed size grow the dialog,
    // which stays fixed.
    label->setText(QString("A much longer line of text than the dialog had room for\n").repeated(12));
    // The new text only posts a layout request. The first round delivers it, and the second
    // delivers what was posted while it was handled.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(Fixed(*dialog));
    EXPECT_GE(dialog->height(), dialog->minimumSizeHint().height());
    EXPECT_GE(dialog->width(), dialog->minimumSizeHint().width());
    EXPECT_GE(dialog->width(), DialogTitleFit::TitleWidth(*dialog));
}

} // namespace
} // namespace qarn::shell
