#pragma once

#include <QByteArray>
#include <cstdint>

// The requests behind the TEST page's command list. Plain byte builders so a
// test can check every item without a window or a link.

// Items of `Comando`, by index.
constexpr int TestItemEspectro = 6;
constexpr int TestItemGenerator = 9;
constexpr int TestItemCount = 35;

// The request (command byte first) that item `item` sends, with `nBytes` the
// count of the N-BYTES items. Empty when the item sends no framed request: the
// generator test (see GeneratorTestFrame), "RÁDIO_BARRAMENTO", no selection,
// and "ALARME N-BYTES" with a count of 0.
QByteArray TestCommandRequest(int item, int nBytes);

// The generator test frame, whole and ready for the link: a 17-byte envelope
// carrying a frame for command 225 to `target`, with a 0x03 before its CRC.
QByteArray GeneratorTestFrame(int target, uint8_t sequence);

// LED (131): bit 0 LED1, bit 1 LED2, bit 2 LED3.
QByteArray LedRequest(bool led1, bool led2, bool led3);
// Mesh factor and mask (229): the item indices of the factor, outbound
// ("IDA") and return ("VOLTA") mask lists, one byte each (no selection goes
// out as 0xFF), then 1 with the attenuator on. Five bytes, not padded.
QByteArray MeshFactorRequest(int factorIndex, int outboundMaskIndex, int returnMaskIndex, bool attenuator);
// Production number (130): sub-command 1 writes the number high byte first;
// sub-command 0 reads it.
QByteArray ProductionNumberWriteRequest(uint16_t number);
QByteArray ProductionNumberReadRequest();
// GERA EVENTO (145): event code, then zone, each low byte first.
QByteArray GenerateEventRequest(uint16_t code, uint16_t zone);
