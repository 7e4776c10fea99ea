// SPDX-License-Identifier: MIT
#include "form.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <stdexcept>

#include "application.h"
#include "control.h"
#include "resourceicon.h"
#include "scaling.h"

namespace {

QVariant stored(const QObject* o, const char* name) {
    return o->property(name);
}

int storedInt(const QObject* o, const char* name, int fallback) {
    const QVariant v = stored(o, name);
    return v.isValid() ? v.toInt() : fallback;
}

}  // namespace

TForm::TForm(TComponent* Owner) : QWidget(nullptr), TComponent(Owner) {}

EventRef TForm::Event(std::string_view name) {
    if (name == "OnCloseQuery")
        return &OnCloseQuery;
    return {};
}

void TForm::applyWindowProperties() {
    // Font: a negative height is the character height in pixels at 96 pixels per inch.
    const double dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
    QFont font(stored(this, "FontName").toString());
    font.setPixelSize(fontPixelsFor(std::abs(storedInt(this, "FontHeight", -11)), dpi));
    setFont(font);

    // Scale the layout when the text height differs from the designed one.
    const int designed = storedInt(this, "TextHeight", 13);
    const int measured = QFontMetrics(font).height();  // the font's line height
    QSize client(storedInt(this, "ClientWidth", width()),
                 storedInt(this, "ClientHeight", height()));
    if (core::needsScaling(measured, designed)) {
        client = QSize(scaleValue(client.width(), measured, designed),
                       scaleValue(client.height(), measured, designed));
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setGeometry(scaleRect(child->geometry(), measured, designed));
    }

    const QVariant icon = stored(this, "Icon");
    if (icon.isValid())
        setWindowIcon(xpmResourceIcon(icon.toString()));

    const QVariant color = stored(this, "Color");
    if (color.isValid()) {
        QPalette p = palette();
        p.setColor(QPalette::Window, color.value<QColor>());
        setPalette(p);
        setAutoFillBackground(true);
    }

    // bsSingle with system menu and minimise: a fixed frame, no maximise.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    const QString icons = stored(this, "BorderIcons").toString();
    if (icons.contains(QStringLiteral("biSystemMenu")))
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (icons.contains(QStringLiteral("biMinimize")))
        flags |= Qt::WindowMinimizeButtonHint;
    if (icons.contains(QStringLiteral("biMaximize")))
        flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    if (stored(this, "BorderStyle").toString() == QStringLiteral("bsSingle"))
        setFixedSize(client);
    else
        resize(client);
    move(storedInt(this, "Left", x()), storedInt(this, "Top", y()));
}

void TForm::bindEvents(QObject* sender) {
    for (const QByteArray& name : sender->dynamicPropertyNames()) {
        if (!name.startsWith("On"))
            continue;
        const std::string handler = sender->property(name.constData()).toString().toStdString();
        if (handler.empty())
            continue;
        auto* component = dynamic_cast<TComponent*>(sender);
        const EventRef event =
            component ? component->Event(name.toStdString()) : EventRef(std::monostate{});
        const auto found = published_.find(handler);
        core::EventBinding binding;
        binding.eventExists = !std::holds_alternative<std::monostate>(event);
        binding.handlerExists = found != published_.end();
        binding.bind = [&] {
            if (auto* notify = std::get_if<TNotifyEvent*>(&event);
                notify && std::holds_alternative<TNotifyEvent>(found->second)) {
                **notify = std::get<TNotifyEvent>(found->second);
                return true;
            }
            if (auto* query = std::get_if<TCloseQueryEvent*>(&event);
                query && std::holds_alternative<TCloseQueryEvent>(found->second)) {
                **query = std::get<TCloseQueryEvent>(found->second);
                return true;
            }
            return false;
        };
        core::bindEvent(objectName().toStdString(), sender->objectName().toStdString(),
                        name.toStdString(), handler, binding);
    }
}

void TForm::Loaded() {
    applyWindowProperties();
    const QList<QWidget*> children = findChildren<QWidget*>();
    for (QWidget* child : children)
        if (auto* control = dynamic_cast<TControl*>(child))
            control->Loaded(*this);
    bindEvents(this);
    for (QWidget* child : children) bindEvents(child);
    for (QWidget* child : children)
        if (auto* control = dynamic_cast<TControl*>(child))
            control->CreateWnd();

    // Keyboard focus starts on the first component in tab order.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (w->isWindow() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        w->setFocus(Qt::TabFocusReason);
        break;
    }
    if (stored(this, "Visible").toBool()) {
        show();
        QTimer::singleShot(0, this, &TForm::rehearseFirstPaint);
    }
}

// The first paint, made once offscreen while the window system maps the shown window and the
// window thread would only wait: the glyphs of the text on show, the style's cached pieces and
// the painter's threads are then ready when the window is exposed, and its first paint on screen
// takes a fraction of the time. Not once the window is exposed: the paint on screen has then
// done all that.
void TForm::rehearseFirstPaint() {
    if (!isVisible() || !windowHandle() || windowHandle()->isExposed())
        return;
    const qreal ratio = devicePixelRatio();
    QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    render(&image);
}

bool TForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::closeEvent(QCloseEvent* event) {
    if (closeAllowed_) {
        event->accept();
        if (Application && Application->MainForm() == this)
            Application->Terminate();
        return;
    }
    // Ask from the event loop rather than inside this close: the question waits for its answer
    // in a loop of its own, and further close requests must reach the window meanwhile (each
    // asks in a box of its own).
    event->ignore();
    QTimer::singleShot(0, this, [this] {
        bool canClose = false;
        guarded([&] { canClose = CloseQuery(); });
        if (!canClose)
            return;
        closeAllowed_ = true;
        close();
    });
}
