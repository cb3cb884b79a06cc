/*
 * Connects the "Buffer" menu to the stored-model slots in project.Model. Buffer1Click refreshes
 * the slot captions and checks when the menu opens. ModelSlotClick stores into an empty slot, or
 * asks the direction for a filled one. ShowBufferSections fills Tbufffrm with the section of each
 * filled slot. AskName and AskDirection replace the default dialogs when they are set.
 */
#include "app/ui/model_buffer_binding.h"

#include <QAction>
#include <QMessageBox>
#include <QPushButton>

#include "app/ui/input_dialog.h"
#include "app/ui/main_form.h"
#include "app/ui/model_section_binding.h"

namespace {

// The menu item of each model slot and its handler.
struct SlotMenuItem {
  const char* item;
  const char* handler;
};
// Indexed by slot number, so kStoredModelSlots must not be more than these four entries.
constexpr SlotMenuItem kSlotItems[] = {
    {"Model11", "Model11Click"}, {"Model21", "Model21Click"}, {"Model31", "Model31Click"}, {"Model41", "Model41Click"}};

}  // namespace

TpvModelBufferBinding::TpvModelBufferBinding(TpvMainForm& form, ProjectState& project, TpvModelSectionBinding& section)
    : form_(form), project_(project), section_(section) {
  form.SetHandler("Buffer1Click", [this] { Buffer1Click(); });
  for (int slot = 0; slot < pelvanor::model::kStoredModelSlots; ++slot)
    form.SetHandler(kSlotItems[slot].handler, [this, slot] { ModelSlotClick(slot); });
  // Nothing is done on the click itself; the item's check state is read when a slot is restored.
  form.SetHandler("Onlycurrent1Click", [] {});  // the item keeps its own check
  form.SetHandler("Open1Click", [this] { ShowBufferSections(); });
}

// The window's parent is the form, so the QPointer is null if the form has already deleted it, and
// deleting null does nothing.
TpvModelBufferBinding::~TpvModelBufferBinding() { delete bufffrm.data(); }

QAction* TpvModelBufferBinding::SlotItem(int slot) const { return form_.RequiredMenuItem(kSlotItems[slot].item); }

void TpvModelBufferBinding::Buffer1Click() {
  for (int slot = 0; slot < pelvanor::model::kStoredModelSlots; ++slot) {
    SlotItem(slot)->setText(QString::fromStdString(BufferItemCaption(project_.Model, slot)));
    SlotItem(slot)->setChecked(BufferSlotFilled(project_.Model, slot));
  }
}

int TpvModelBufferBinding::Direction(int slot) {
  if (AskDirection) return AskDirection(slot);
  QMessageBox box(QMessageBox::Question, "Working with buffer",
                  QString::fromStdString(BufferItemCaption(project_.Model, slot)), QMessageBox::NoButton, &form_);
  box.setTextFormat(Qt::PlainText);
  QPushButton* store = box.addButton("To buffer", QMessageBox::AcceptRole);
  QPushButton* restore = box.addButton("From buffer", QMessageBox::AcceptRole);
  box.addButton(QMessageBox::Cancel);
  box.exec();
  // 1 for "To buffer", 2 for "From buffer", and 0 for Cancel or for closing the box.
  return box.clickedButton() == store ? 1 : box.clickedButton() == restore ? 2 : 0;
}

void TpvModelBufferBinding::ModelSlotClick(int slot) {
  auto& m = project_.Model;
  // The name prompt is chosen before the branch because both store paths use it.
  const pelvanor::model::InputBox ask = AskName ? AskName : ModalInputBox(&form_);
  if (!BufferSlotFilled(m, slot)) {
    // An empty slot is stored without asking for a direction.
    pelvanor::model::StoreModelSlot(m, slot, ask);
  } else {
    const int answer = Direction(slot);
    if (answer == 1) pelvanor::model::StoreModelSlot(m, slot, ask);
    if (answer == 2) {
      // The "Only current " check is passed on to the restore, and the 3D view is then redrawn
      // through the section's hook.
      pelvanor::model::RestoreModelSlot(m, section_.Views, slot, form_.RequiredMenuItem("Onlycurrent1")->isChecked());
      pelvanor::model::CallHook(section_.Views.hooks.Redraw3DView);
    }
  }
  // The check is refreshed after every answer, including a cancel.
  SlotItem(slot)->setChecked(BufferSlotFilled(m, slot));
}

void TpvModelBufferBinding::ShowBufferSections() {
  const std::vector<BufferSection> sections = BufferSections(project_.Model);
  // Nothing is shown when no slot holds a model or no section is active.
  if (sections.empty() || !section_.ActiveSection) return;
  // Created on first use and reused after that; the window is built again only if the form has
  // deleted it and the QPointer has become null.
  if (!bufffrm) bufffrm = new Tbufffrm(&form_);
  const int p = project_.Model.ActiveParameter;
  // The number of maps drawn is limited by both the sections found and the maps the window has;
  // any extra sections are skipped.
  for (std::size_t map = 0; map < sections.size() && map < bufffrm->Maps.size(); ++map)
    bufffrm->ShowSection(static_cast<int>(map), sections[map], *section_.ActiveSection,
                         pelvanor::model::ParameterCaption[p]);
  bufffrm->show();
}
