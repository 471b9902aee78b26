#pragma once

#include <QObject>
#include <optional>

// Which radio the pages talk to: the main target and the lists that follow
// it, the TEST page's target and the relay every frame goes through.
class TargetSelection : public QObject {
    Q_OBJECT
public:
    // Which target lists follow a change of the main target. A user change
    // of `ID` reaches all of them; a remote read leaves the loader's list
    // alone; a configuration reply moves only the LORA/GPIO/TRANSP lists.
    enum TargetReach {
        MirrorOnly = 0,     // `ID` changed, nothing follows
        PanelLists = 1,     // `LORAID`, `TRANSPID`, `IDGPIO`
        TestList = 2,       // `IDDest`
        LoaderList = 4,     // `IDFLASH`
        AllTargetLists = PanelLists | TestList | LoaderList,
    };

    using QObject::QObject;

    // The main target (`ID` on the CONFIG page), always equal to its index;
    // -1 means no selection. `targetIdChanged` tells the lists of `reach`
    // to take it (none for MirrorOnly); they read targetReach() to see
    // whether they are meant.
    int targetId() const { return targetId_; }
    int targetReach() const { return targetReach_; }
    void setTargetId(int index, int reach = AllTargetLists)
    {
        targetId_ = index;
        targetReach_ = reach;
        if (reach != MirrorOnly)
            emit targetIdChanged(index);
    }

    // `IDDest` on the TEST page, mirrored here on every change: the target of
    // the test commands, of INFOS and of some CAL commands. Setting it from
    // another page (the LOADER page's `IDFLASH`) asks the TEST page to select
    // that index; unlike targetId it propagates no further.
    int testTargetId() const { return testTargetId_; }
    void setTestTargetId(int index)
    {
        if (testTargetId_ == index)
            return;
        testTargetId_ = index;
        emit testTargetIdRequested(index);
    }

    // The relay every frame goes through: the TEST page's `IDVIA` index
    // while `VIA` is ticked, else none.
    std::optional<int> relay() const { return relay_; }
    void setRelay(std::optional<int> relay) { relay_ = relay; }

signals:
    void targetIdChanged(int index);
    void testTargetIdRequested(int index);

private:
    int targetId_ = 0;
    int targetReach_ = AllTargetLists;
    int testTargetId_ = -1;
    std::optional<int> relay_;
};
