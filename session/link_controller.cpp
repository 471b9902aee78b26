#include "session/link_controller.h"

#include "core/app_settings.h"
#include "link/serial_link.h"
#include "link/tcp_link.h"

LinkController::LinkController(QObject *parent)
    : QObject(parent), serial_(std::make_unique<SerialLink>()), tcp_(std::make_unique<TcpLink>())
{
    watch(*serial_);
    watch(*tcp_);
}

// The links go silent before the controller's signals do.
LinkController::~LinkController()
{
    for (RadioLink *link : std::as_const(watched_))
        link->disconnect(this);
}

RadioLink *LinkController::activeLink() const
{
    return current_ && current_->isUp() ? current_ : nullptr;
}

void LinkController::watch(RadioLink &link)
{
    if (watched_.contains(&link))
        return;
    watched_.insert(&link);
    RadioLink *l = &link;
    connect(l, &RadioLink::blockReady, this, [this, l](const QByteArray &block) {
        if (l == current_)
            emit blockReady(l, block);
    });
    connect(l, &RadioLink::opened, this, [this, l] {
        // A link opened directly (not through this controller) becomes the
        // session's while no other one is up; a connection that was still
        // being made when another link took its place is closed again: one
        // link at a time.
        const bool taken = l != current_ && activeLink();
        if (l != current_ && !taken)
            makeCurrent(l);
        emit linkOpened(l);
        if (taken)
            l->close();
    });
    connect(l, &RadioLink::closed, this, [this, l](const LinkEnd &why) { emit linkClosed(l, why); });
    connect(l, &RadioLink::errorOccurred, this, [this, l](const LinkError &error) { emit linkError(l, error); });
    connect(l, &QObject::destroyed, this, [this, l] {
        watched_.remove(l);
        if (current_ == l) {
            current_ = nullptr;
            emit currentChanged(nullptr);
        }
    });
}

void LinkController::makeCurrent(RadioLink *link)
{
    if (current_ && current_ != link && current_->isUp())
        current_->close();
    if (current_ == link)
        return;
    current_ = link;
    emit currentChanged(link);
}

void LinkController::openSerial(const SerialSettings &settings)
{
    makeCurrent(serial_.get());
    serial_->open(settings);
}

void LinkController::connectTcp(const QString &host, int port)
{
    tcp_->setHost(host);
    tcp_->setPort(port);
    makeCurrent(tcp_.get());
    tcp_->open();
}

void LinkController::attach(RadioLink &link)
{
    watch(link);
    makeCurrent(&link);
}

void LinkController::close()
{
    if (current_ && current_->isUp())
        current_->close();
}
