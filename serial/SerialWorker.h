#pragma once
// The object that owns the open device on the worker thread.
#include <QObject>
class CSerialWorker : public QObject {
    Q_OBJECT
};
