#pragma once

#include "panels/page.h"

#include <optional>

class QCheckBox;
class QComboBox;

// TEST: test command list and repetition, relay prefix.
class TestPage : public Page {
    Q_OBJECT
public:
    TestPage(PageContext &context, QWidget *parent = nullptr);

    // The relay prefix: `IDVIA`'s item index while `VIA` is ticked.
    std::optional<int> relay() const;

private:
    QCheckBox *via_;
    QComboBox *idVia_;
};
