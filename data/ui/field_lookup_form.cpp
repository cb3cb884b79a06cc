/*
 * Builds the "Mag data" dialog and runs its one request. BitBtn1Click disables "Get" and calls
 * LookUpField, which builds the request address from Host, the two position texts, the year and
 * Key, and hands it to the web task object. The reply callback stores the body into Settings only
 * when WebFailureReason finds nothing wrong, then calls done. done re-enables the button and
 * passes the failure text to AcceptUnlessRefused.
 */
#include "data/ui/field_lookup_form.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "data/field_lookup.h"
#include "platform/web_tasks.h"
#include "platform/widgets/refused_apply.h"

Tmagfrm::Tmagfrm(QWidget* parent)
    : QDialog(parent),
      Host(pelvanor::data::kDefaultFieldLookupHost),
      Key(pelvanor::data::kDefaultFieldLookupKey),
      web_(new WebTasks(this)) {
  setObjectName("magfrm");
  setWindowTitle("Mag data");
  setWindowFlag(Qt::Tool);
  auto* form = new QFormLayout(this);
  Edit1 = new QLineEdit("0");
  Edit1->setObjectName("Edit1");
  Edit2 = new QLineEdit("0");
  Edit2->setObjectName("Edit2");
  SpinEdit1 = new QSpinBox;
  SpinEdit1->setObjectName("SpinEdit1");
  SpinEdit1->setRange(1950, 2030);
  SpinEdit1->setValue(2019);
  BitBtn1 = new QPushButton("Get");
  BitBtn1->setObjectName("BitBtn1");
  form->addRow("Lattitude", Edit1);
  form->addRow("Longitude", Edit2);
  form->addRow("Year", SpinEdit1);
  form->addRow(BitBtn1);
  connect(BitBtn1, &QPushButton::clicked, this, &Tmagfrm::BitBtn1Click);
}

void Tmagfrm::BitBtn1Click() {
  // Stays disabled until done runs, so a second click cannot start another request while one is
  // under way; done re-enables it whether or not the calculator answered.
  BitBtn1->setEnabled(false);
  LookUpField([this](const std::string& failure) {
    BitBtn1->setEnabled(true);
    AcceptUnlessRefused(*this, failure, ShowRefusal);
  });
}

void Tmagfrm::LookUpField(std::function<void(const std::string& failure)> done) {
  const std::string url = pelvanor::data::FieldLookupUrl(Host, Edit1->text().toStdString(),
                                                         Edit2->text().toStdString(), SpinEdit1->value(), Key);
  // An empty address or an unset Settings sends nothing and calls done at once with an empty
  // failure, the same text a stored reply gives.
  if (url.empty() || !Settings) {
    done({});
    return;
  }
  WebRequest request;
  request.Url = url;
  // Caps the reply at 1 << 20 = 1,048,576 bytes.
  request.MaxBytes = 1 << 20;
  request.TotalTimeoutMs = TimeoutMs;
  // done is moved into the callback, which also captures this, so the window must outlive the
  // request.
  web_->Get(request, [this, done = std::move(done)](const WebResult& result) {
    const std::string why = WebFailureReason(result);
    if (why.empty()) pelvanor::data::StoreFieldLookupReply(result.Body, *Settings);
    // An empty reason is passed on as it is; a non-empty one is wrapped by FieldLookupFailure into
    // the message that is shown.
    done(why.empty() ? why : pelvanor::data::FieldLookupFailure(why));
  });
}
