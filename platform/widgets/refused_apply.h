#pragma once
// "Apply" of a dialog that takes typed values: without a refusal the dialog closes with OK;
// with one, the refusal is shown and the dialog stays open, nothing stored. An input box asks
// again instead, its prompt the refusal. GUI thread only.

#include <functional>
#include <string>

#include "numerics/number_field.h"

class QString;

class QDialog;

// Accepts dialog when refusal is empty; otherwise shows the refusal through show, or in a warning
// box captioned as the dialog when show is empty.
void AcceptUnlessRefused(QDialog& dialog, const std::string& refusal,
                         const std::function<void(const std::string&)>& show);

// The same refusal for a dialog whose "Apply" (or close) does not accept it: shows a non-empty
// refusal as above and answers true; false, nothing shown, when refusal is empty.
bool ShowIfRefused(QDialog& dialog, const std::string& refusal, const std::function<void(const std::string&)>& show);

// Asks through ask (prompt, text in and out; false when cancelled) until refusal(text) is empty;
// after a refused answer the box is asked again with the refusal as its prompt and the answer as
// its text. True with text holding the answer taken; false when cancelled.
bool AskUntilNotRefused(QString prompt, QString& text, const std::function<bool(const QString&, QString&)>& ask,
                        const std::function<std::string(const std::string&)>& refusal);

// The same for one number field, starting from text: asked until the answer is a number field
// takes (FieldRefusal, the answer as its Text). True with value the number taken; false when
// cancelled, value unchanged.
bool AskNumberUntilNotRefused(const QString& prompt, QString text,
                              const std::function<bool(const QString&, QString&)>& ask,
                              pelvanor::NumberField field, double& value);
