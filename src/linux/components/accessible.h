// SPDX-License-Identifier: MIT
// What assistive tools read from the controls: the drive selector's entries and current entry,
// and the rows of the two lists, each focused only while its list has the keyboard focus.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// The accessible interface of a component, or null for the toolkit's own.
QAccessibleInterface* componentAccessible(const QString& className, QObject* object);
