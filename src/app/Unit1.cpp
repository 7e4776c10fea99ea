#include "Unit1.h"

#include "messagebox.h"
#include "shell.h"
#include "showmessage.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* Owner) : TForm(Owner) {
    setupUi(this);
    Loaded();
}

void TForm1::FormCloseQuery(QObject* /*Sender*/, bool& CanClose) {
    CanClose = sys::MessageBox(nullptr, QStringLiteral("Ты точно Этого хочешь?"),
                               QStringLiteral("Ты уже закончил?"), sys::MB_YESNO) == sys::IDYES;
}

namespace {

// Opens the file selected in the file list, or says that none is.
void openSelectedFile(TForm1& form) {
    const sys::Path path = form.FileListBox1->FileName();
    if (path.empty()) {
        ShowMessage(QStringLiteral("файл не выбран"));
        return;
    }
    sys::ShellExecute(&form, nullptr, path, nullptr, "", sys::SW_RESTORE);
}

}  // namespace

void TForm1::FileListBox1DblClick(QObject* /*Sender*/) {
    openSelectedFile(*this);
}

void TForm1::Button1Click(QObject* /*Sender*/) {
    openSelectedFile(*this);
}
