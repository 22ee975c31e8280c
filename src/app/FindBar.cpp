/*
 * Builds a hidden one-row search bar that passes its text to the web view's findText. Enter and
 * the down arrow search forward, and the up arrow searches backward. The close button searches for
 * an empty text and then hides the bar. The bar appears again only through showAndFocus.
 */
#include "FindBar.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>

FindBar::FindBar(QWebEngineView* view, QWidget* parent) : QWidget(parent), view_(view) {
    setObjectName(QStringLiteral("FindBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    text_ = new QLineEdit;
    text_->setObjectName(QStringLiteral("FindBarText"));
    auto* next = new QToolButton;
    next->setArrowType(Qt::DownArrow);
    auto* previous = new QToolButton;
    previous->setArrowType(Qt::UpArrow);
    auto* close = new QToolButton;
    close->setText(QStringLiteral("×"));
    row->addWidget(text_, 1);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(close);
    hide();
    connect(text_, &QLineEdit::returnPressed, this, [this] { view_->findText(text_->text()); });
    connect(next, &QToolButton::clicked, this, [this] { view_->findText(text_->text()); });
    connect(previous, &QToolButton::clicked, this, [this] { view_->findText(text_->text(), QWebEnginePage::FindBackward); });
    connect(close, &QToolButton::clicked, this, [this] {
        // An empty search text removes the match highlighting left in the page.
        view_->findText(QString());
        hide();
    });
}

void FindBar::showAndFocus() {
    show();
    text_->setFocus();
}
