#pragma once
// The raw receive box of the serial data panel: every received byte shown
// as text or as hexadecimal ("%02X "), inserted at the caret, and the box
// emptied whenever it shows 20 lines, wrapped ones included.
//
// Bytes are gathered as they arrive and shown at the next Flush, which the
// window calls on its refresh. What the box shows is the same as if each
// byte had been inserted on its own, including the byte at which the
// 20-line rule empties it.

#include "RawGbkDecoder.h"

#include <QByteArray>
#include <QPlainTextEdit>
#include <QString>
#include <QStringDecoder>

#include <memory>

class CRawBoxModel;
class CRawPieces;

class CRawReceiveBox : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit CRawReceiveBox(QWidget *parent = nullptr);
    ~CRawReceiveBox() override;

    // The bytes of one read, in the view they arrived in; they show at the
    // next Flush. Bytes gathered in one view are shown in it even when the
    // next read comes in the other.
    void Gather(const QByteArray &bytes, bool hex);
    void Flush();
    bool HasGathered() const { return !m_strPending.isEmpty(); }

    // The operator has switched the view: the text shown is turned into the
    // new view, and the bytes received from then on follow it there.
    void SwitchView(bool hex);
    // Empties the box, the bytes gathered for it included.
    void Clear();

    // Lines as the box shows them, wrapped ones included.
    int LineCount() const;
    // Whether the last batch's emptyings came from the line model.
    bool LineModelInUse() const { return m_bLineModelUsed; }

protected:
    void changeEvent(QEvent *e) override;

private:
    QString Decoded(const QByteArray &bytes, QList<int> &seconds);
    void AppendText(QString text, const CRawPieces &pieces);
    void AppendAtCaret(QString text, const CRawPieces &pieces);
    int LastEmptying(const QString &text, const CRawPieces &pieces);
    void UseFastFont();

    QByteArray m_strPending;
    bool m_bPendingHex = false;          // the view the gathered bytes arrived in
    bool m_bLastWasCr = false;           // a CR LF pair makes one line break
    bool m_bLeadPending = false;         // m_decoder holds a GBK lead byte
    CRawGbkDecoder m_gbk;                // keeps a character split across reads
    QStringDecoder m_decoder{"GBK"};     // the same, where m_gbk does not follow the converter
    std::unique_ptr<CRawBoxModel> m_pLineModel;
    bool m_bLineModelTrusted = true;     // its lines have always been the box's
    bool m_bLineModelUsed = false;       // for the last batch
};
