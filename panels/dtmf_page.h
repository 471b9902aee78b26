#pragma once

#include "panels/page.h"

#include <cstdint>

class QLineEdit;

// DTMF: the radio's telephone-line interface (tab hidden). Every button
// sends command 111 with a sub-command to the main target.
class DtmfPage : public Page {
    Q_OBJECT
public:
    DtmfPage(PageContext &context, QWidget *parent = nullptr);

public slots:
    void Button40Click();
    void Button41Click();
    void Button42Click(); // key "1", code 0
    void Button43Click(); // key "2", code 1
    void Button44Click(); // key "3", code 2
    void Button45Click(); // key "A", code 3
    void Button46Click(); // key "4", code 4
    void Button47Click(); // key "5", code 5
    void Button48Click(); // key "6", code 6
    void Button49Click(); // key "B", code 7
    void Button50Click(); // key "7", code 8
    void Button51Click(); // key "8", code 9
    void Button52Click(); // key "9", code 10
    void Button53Click(); // key "C", code 11
    void Button54Click(); // key "*", code 12
    void Button55Click(); // key "0", code 13
    void Button56Click(); // key "#", code 14
    void Button57Click(); // key "D", code 15
    void Button58Click();
    void Button59Click();
    void Button60Click();
    void Button61Click();

private:
    void line(uint8_t subCommand, uint8_t p2 = 0);

    QLineEdit *sDTMF_;
};
