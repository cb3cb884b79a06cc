#pragma once
// The main window's model buffer: the "Buffer" menu with its four stored-model slots ("Model 1"
// .. "Model 4": store into an empty slot, ask "To buffer" / "From buffer" for a filled one),
// "Only current " and "Open", which shows the plane of the section cut out of every filled slot
// in "Sections from buffer" (`Tbufffrm`).

#include <QPointer>
#include <functional>

#include "app/project_state.h"
#include "app/ui/buffer_form.h"
#include "model/model_fills.h"

class TpvMainForm;
class TpvModelSectionBinding;

class TpvModelBufferBinding {
public:
  // Wires the "Buffer" menu of form. form, project and section must outlive this object.
  TpvModelBufferBinding(TpvMainForm& form, ProjectState& project, TpvModelSectionBinding& section);
  ~TpvModelBufferBinding();
  TpvModelBufferBinding(const TpvModelBufferBinding&) = delete;
  TpvModelBufferBinding& operator=(const TpvModelBufferBinding&) = delete;

  // "Sections from buffer" (created on the first "Open"; owned by the form).
  QPointer<Tbufffrm> bufffrm;
  // The slot's name asked before storing ("Set item name"); an input box when empty.
  pelvanor::model::InputBox AskName;
  // abcMessageDlg4 ("Working with buffer") for a filled slot: 1 "To buffer", 2 "From buffer",
  // anything else changes nothing; a message box when empty.
  std::function<int(int slot)> AskDirection;

  // Opening "Buffer": captions by the slots' names, checks by whether they hold a model.
  void Buffer1Click();
  // "Model 1" .. "Model 4" (slot 0..3).
  void ModelSlotClick(int slot);
  // "Open": the buffer's sections; the window shows only when a slot holds a model.
  void ShowBufferSections();

private:
  int Direction(int slot);
  QAction* SlotItem(int slot) const;

  TpvMainForm& form_;
  ProjectState& project_;
  TpvModelSectionBinding& section_;
};
