/****************************************************************************
** Meta object code from reading C++ file 'shared_state.h'
**
** Created by: The Qt Meta Object Compiler version 68 (Qt 6.4.2)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../core/shared_state.h"
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'shared_state.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 68
#error "This file was generated using the moc from 6.4.2. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

#ifndef Q_CONSTINIT
#define Q_CONSTINIT
#endif

QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
namespace {
// Holds the strings in the order the data table numbers them. Each char array is one byte longer
// than its text for the terminating null, so the 11 letters of the class name take 12 bytes, and
// the empty string still takes 1.
struct qt_meta_stringdata_SharedState_t {
    // Two entries for each of the 21 strings: where it starts, then its length without the null.
    uint offsetsAndSizes[42];
    char stringdata0[12];
    char stringdata1[14];
    char stringdata2[1];
    char stringdata3[20];
    char stringdata4[7];
    char stringdata5[3];
    char stringdata6[18];
    char stringdata7[5];
    char stringdata8[16];
    char stringdata9[6];
    char stringdata10[7];
    char stringdata11[5];
    char stringdata12[8];
    char stringdata13[10];
    char stringdata14[12];
    char stringdata15[15];
    char stringdata16[7];
    char stringdata17[8];
    char stringdata18[11];
    char stringdata19[4];
    char stringdata20[12];
};
// Offsets count from the start of the struct, so the size of the number array is added to the
// position within the text. With 4-byte uints that array takes 168 bytes, which puts string 1 at
// 168 + 12 = 180 with length 13.
#define QT_MOC_LITERAL(ofs, len) \
    uint(sizeof(qt_meta_stringdata_SharedState_t::offsetsAndSizes) + ofs), len 
// The pairs and the literals must stay in the same order, because the data table refers to a
// string by its index. Each start is the previous start plus its length plus one: 0 + 11 + 1 = 12,
// then 12 + 13 + 1 = 26.
Q_CONSTINIT static const qt_meta_stringdata_SharedState_t qt_meta_stringdata_SharedState = {
    {
        QT_MOC_LITERAL(0, 11),  // "SharedState"
        QT_MOC_LITERAL(12, 13),  // "optionChanged"
        QT_MOC_LITERAL(26, 0),  // ""
        QT_MOC_LITERAL(27, 19),  // "SharedState::Option"
        QT_MOC_LITERAL(47, 6),  // "option"
        QT_MOC_LITERAL(54, 2),  // "on"
        QT_MOC_LITERAL(57, 17),  // "statusTextChanged"
        QT_MOC_LITERAL(75, 4),  // "text"
        QT_MOC_LITERAL(80, 15),  // "targetIdChanged"
        QT_MOC_LITERAL(96, 5),  // "index"
        QT_MOC_LITERAL(102, 6),  // "Option"
        QT_MOC_LITERAL(109, 4),  // "Hexa"
        QT_MOC_LITERAL(114, 7),  // "Decimal"
        QT_MOC_LITERAL(122, 9),  // "Cabecalho"
        QT_MOC_LITERAL(132, 11),  // "Resposta200"
        QT_MOC_LITERAL(144, 14),  // "RepeteResposta"
        QT_MOC_LITERAL(159, 6),  // "Alarme"
        QT_MOC_LITERAL(166, 7),  // "Surgard"
        QT_MOC_LITERAL(174, 10),  // "AckSurgard"
        QT_MOC_LITERAL(185, 3),  // "M39"
        QT_MOC_LITERAL(189, 11)   // "OptionCount"
    },
    "SharedState",
    "optionChanged",
    "",
    "SharedState::Option",
    "option",
    "on",
    "statusTextChanged",
    "text",
    "targetIdChanged",
    "index",
    "Option",
    "Hexa",
    "Decimal",
    "Cabecalho",
    "Resposta200",
    "RepeteResposta",
    "Alarme",
    "Surgard",
    "AckSurgard",
    "M39",
    "OptionCount"
};
#undef QT_MOC_LITERAL
} // unnamed namespace

// The header gives the index in this array where each section starts, so adding or removing a row
// shifts the sections after it. Three signals of 6 entries follow the 14 header entries and end at
// 32. Their parameter lists take 5, 3 and 3 entries, which gives 32, 37 and 40, the enum row at 43
// and its keys at 48. A type written as 0x80000000 | 3 is looked up by name, here string 3.
Q_CONSTINIT static const uint qt_meta_data_SharedState[] = {

 // content:
      10,       // revision
       0,       // classname
       0,    0, // classinfo
       3,   14, // methods
       0,    0, // properties
       1,   43, // enums/sets
       0,    0, // constructors
       0,       // flags
       3,       // signalCount

 // signals: name, argc, parameters, tag, flags, initial metatype offsets
       1,    2,   32,    2, 0x06,    1 /* Public */,
       6,    1,   37,    2, 0x06,    4 /* Public */,
       8,    1,   40,    2, 0x06,    6 /* Public */,

 // signals: parameters
    QMetaType::Void, 0x80000000 | 3, QMetaType::Bool,    4,    5,
    QMetaType::Void, QMetaType::QString,    7,
    QMetaType::Void, QMetaType::Int,    9,

 // enums: name, alias, flags, count, data
      10,   10, 0x0,   10,   48,

 // enum data: key, value
      11, uint(SharedState::Hexa),
      12, uint(SharedState::Decimal),
      13, uint(SharedState::Cabecalho),
      14, uint(SharedState::Resposta200),
      15, uint(SharedState::RepeteResposta),
      16, uint(SharedState::Alarme),
      17, uint(SharedState::Surgard),
      18, uint(SharedState::AckSurgard),
      19, uint(SharedState::M39),
      20, uint(SharedState::OptionCount),

       0        // eod
};

// The metatype list must follow the signal rows: entry 0 is the class, then each signal gives its
// return type and its parameters. That is where the rows' last numbers 1, 4 and 6 come from, since
// the first signal uses entries 1 to 3 and the second 4 and 5.
Q_CONSTINIT const QMetaObject SharedState::staticMetaObject = { {
    QMetaObject::SuperData::link<QObject::staticMetaObject>(),
    qt_meta_stringdata_SharedState.offsetsAndSizes,
    qt_meta_data_SharedState,
    qt_static_metacall,
    nullptr,
    qt_incomplete_metaTypeArray<qt_meta_stringdata_SharedState_t,
        // Q_OBJECT / Q_GADGET
        QtPrivate::TypeAndForceComplete<SharedState, std::true_type>,
        // method 'optionChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<SharedState::Option, std::false_type>,
        QtPrivate::TypeAndForceComplete<bool, std::false_type>,
        // method 'statusTextChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<const QString &, std::false_type>,
        // method 'targetIdChanged'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<int, std::false_type>
    >,
    nullptr
} };

// Serves two requests: emit the signal with a given local index, or find the index that belongs to
// a member function pointer. Other requests fall through and change nothing.
void SharedState::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        // The cast is unchecked, so the caller must pass an object that really is a SharedState.
        auto *_t = static_cast<SharedState *>(_o);
        (void)_t;
        // Arguments start at _a[1] because _a[0] is kept for a return value. Each one is a pointer
        // to the value, read with exactly the type the signal declares.
        switch (_id) {
        case 0: _t->optionChanged((*reinterpret_cast< std::add_pointer_t<SharedState::Option>>(_a[1])),(*reinterpret_cast< std::add_pointer_t<bool>>(_a[2]))); break;
        case 1: _t->statusTextChanged((*reinterpret_cast< std::add_pointer_t<QString>>(_a[1]))); break;
        case 2: _t->targetIdChanged((*reinterpret_cast< std::add_pointer_t<int>>(_a[1]))); break;
        default: ;
        }
    } else if (_c == QMetaObject::IndexOfMethod) {
        // For a lookup, _a[0] points to the int that receives the index and _a[1] to the member
        // function pointer to compare. Without a match the int keeps the value the caller gave it.
        int *result = reinterpret_cast<int *>(_a[0]);
        {
            using _t = void (SharedState::*)(SharedState::Option , bool );
            if (_t _q_method = &SharedState::optionChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 0;
                return;
            }
        }
        {
            using _t = void (SharedState::*)(const QString & );
            if (_t _q_method = &SharedState::statusTextChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 1;
                return;
            }
        }
        {
            using _t = void (SharedState::*)(int );
            if (_t _q_method = &SharedState::targetIdChanged; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 2;
                return;
            }
        }
    }
}

// An object that carries its own dynamic meta object answers with that one; otherwise the static
// table is used.
const QMetaObject *SharedState::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

// Compares by class name and hands other names to QObject, so a cast to a base class name still
// works. A null name gives null.
void *SharedState::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_SharedState.stringdata0))
        return static_cast<void*>(this);
    return QObject::qt_metacast(_clname);
}

int SharedState::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    // The base class takes its own ids first and returns what is left, so from here on 0 to 2 mean
    // this class's signals. A negative result means the call was already handled.
    _id = QObject::qt_metacall(_c, _id, _a);
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        if (_id < 3)
            qt_static_metacall(this, _c, _id, _a);
        // Subtracting this class's three methods lets a subclass go on counting from zero: a
        // remaining id of 4 becomes 1 there.
        _id -= 3;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        // Answers with a default QMetaType for each of the three methods, so no parameter type is
        // registered through this route.
        if (_id < 3)
            *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType();
        _id -= 3;
    }
    return _id;
}

// SIGNAL 0
void SharedState::optionChanged(SharedState::Option _t1, bool _t2)
{
    // Slot 0 is null because the signal returns nothing. The other slots point at this call's own
    // parameters and so hold only until activate returns.
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t2))) };
    // The 0 is the local index and must agree with case 0 in qt_static_metacall and with the first
    // signal row.
    QMetaObject::activate(this, &staticMetaObject, 0, _a);
}

// SIGNAL 1
void SharedState::statusTextChanged(const QString & _t1)
{
    // The parameter is a reference, so the slot points at the caller's string and not at a copy.
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 1, _a);
}

// SIGNAL 2
void SharedState::targetIdChanged(int _t1)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 2, _a);
}
QT_WARNING_POP
QT_END_MOC_NAMESPACE
