// A top-level window built from a stored definition: its properties, its components, the
// binding of event handlers by name and the close query.
#pragma once

#include <QWidget>

class TForm : public QWidget {
    Q_OBJECT
  public:
    explicit TForm(QWidget* parent = nullptr);

    // Asks the close query (OnCloseQuery) and returns its answer.
    bool CloseQuery();
    // The next request to close is granted without asking.
    void AllowClose() { closeAllowed_ = true; }

  signals:
    void OnCloseQuery(QObject* Sender, bool& CanClose);

  protected:
    // Called by the derived form once its definition has been read: applies the stored window
    // properties, resolves the components' links, binds every stored event ("OnClick" =
    // "Button1Click") to the form's method of that name, builds the components' contents and
    // shows the window when the definition marks it visible. Raises when a handler or a linked
    // component named in the definition does not exist.
    void Loaded();

    void closeEvent(QCloseEvent* event) override;

  private:
    void applyWindowProperties();
    void bindEvents(QObject* sender);

    bool closeAllowed_ = false;
};
