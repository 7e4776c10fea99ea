// SPDX-License-Identifier: MIT
#include "Unit1.h"

#include "messagebox.h"
#include "showmessage.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {
    Publish("FormCloseQuery", &TForm1::FormCloseQuery);
    Publish("FileListBox1DblClick", &TForm1::FileListBox1DblClick);
    Publish("Button1Click", &TForm1::Button1Click);
    setupUi(this);
    Loaded();
}

void TForm1::FormCloseQuery(TObject* /*Sender*/, bool& CanClose) {
    CanClose = sys::MessageBox(nullptr, "Ты точно Этого хочешь?", "Ты уже закончил?",
                               sys::MB_YESNO) == sys::IDYES;
}

namespace {

// Opens the file selected in the file list (the shell's default action, owned by the window),
// or says that none is.
void openSelectedFile(TForm1& form) {
    if (!form.FileListBox1->Open(form.Handle()))
        ShowMessage("файл не выбран");
}

}  // namespace

void TForm1::FileListBox1DblClick(TObject* /*Sender*/) {
    openSelectedFile(*this);
}

void TForm1::Button1Click(TObject* /*Sender*/) {
    openSelectedFile(*this);
}
