#pragma once
// Presentation commands: driver nodes that know their implement. One-shot commands do their
// work when they start and finish in the same call, so their followers start at once; sustained
// commands stay registered with the core's per-frame containers until they finish.
#include "core/driver/node.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace halvex::Interface {

class implement_t;
class actor_t;
using actor_ptr = std::shared_ptr<actor_t>;

// The unit a command concerns; the joins look for it.
class has_actor_t {
public:
    explicit has_actor_t(std::int32_t unit_id) : unit_id(unit_id) {}
    virtual ~has_actor_t() = default;
    std::int32_t unit_id;
};

// The units a command concerns, sorted ascending (duplicates kept) for binary search.
class has_actors_t {
public:
    explicit has_actors_t(std::vector<std::int32_t> unit_ids);
    virtual ~has_actors_t() = default;
    bool concerns(std::int32_t unit_id) const;
    std::vector<std::int32_t> unit_ids;
};

class command_t : public driver::node_t {
public:
    explicit command_t(implement_t* implement) : implement(implement) {}
    // Not owning: the implement outlives its commands' use of it.
    implement_t* implement;
};

class moment_command_t : public command_t {
public:
    using command_t::command_t;
    void begin() final;

protected:
    virtual void action() = 0;
};

class callback_t : public moment_command_t {
public:
    // With `lets_go` the function, and what it holds, goes once it has run: a finished command
    // may stay a leaf of its container for a while.
    callback_t(implement_t* implement, std::function<void()> function, bool lets_go = false)
        : moment_command_t(implement), function(std::move(function)), lets_go(lets_go)
    {
    }

protected:
    void action() override;

private:
    std::function<void()> function;
    bool lets_go;
};

// Keeps an object alive until it runs, then lets go of it.
class release_t final : public callback_t {
public:
    release_t(implement_t* implement, std::shared_ptr<void> object)
        : callback_t(implement, nullptr), object(std::move(object))
    {
    }

protected:
    void action() override { object.reset(); }

private:
    std::shared_ptr<void> object;
};

class moment_actor_command_t : public moment_command_t, public has_actor_t {
public:
    moment_actor_command_t(implement_t* implement, std::int32_t unit_id)
        : moment_command_t(implement), has_actor_t(unit_id)
    {
    }
};

// Calls its function with the unit's actor; skips it when the unit has none.
class actor_callback_t : public moment_actor_command_t {
public:
    actor_callback_t(implement_t* implement, std::int32_t unit_id, std::function<void(actor_t&)> function)
        : moment_actor_command_t(implement, unit_id), function(std::move(function))
    {
    }

protected:
    void action() override;
    virtual void call_with_actor(actor_t& actor);

private:
    std::function<void(actor_t&)> function;
};

// Calls its function once per unit that has an actor, in ascending unit id order.
class actors_callback_t : public moment_command_t, public has_actors_t {
public:
    actors_callback_t(implement_t* implement, std::vector<std::int32_t> unit_ids,
                      std::function<void(actor_t&)> function)
        : moment_command_t(implement), has_actors_t(std::move(unit_ids)), function(std::move(function))
    {
    }

protected:
    void action() override;

private:
    std::function<void(actor_t&)> function;
};

// Calls its function once with one entry per unit id (ascending), empty where a unit has no actor.
class actor_block_callback_t : public moment_command_t, public has_actors_t {
public:
    actor_block_callback_t(implement_t* implement, std::vector<std::int32_t> unit_ids,
                           std::function<void(std::vector<actor_ptr>&)> function)
        : moment_command_t(implement), has_actors_t(std::move(unit_ids)), function(std::move(function))
    {
    }

protected:
    void action() override;

private:
    std::function<void(std::vector<actor_ptr>&)> function;
};

// Registers, while it runs, whichever per-frame parts (advancer, draw, render node) the concrete
// command derives from.
class sustained_command_t : public command_t {
public:
    using command_t::command_t;
    void begin() override;
    void end() override;
};

// A sustained command bound to one unit's actor. It finishes at once when the unit has no actor.
// Its end leaves the per-frame registrations alone: a finished command that someone still holds
// keeps being ticked until it is released, and its tick is expected to cope.
class sustained_actor_command_t : public sustained_command_t, public has_actor_t {
public:
    sustained_actor_command_t(implement_t* implement, std::int32_t unit_id)
        : sustained_command_t(implement), has_actor_t(unit_id)
    {
    }
    void begin() final;
    void end() final;
    actor_ptr actor() const { return actor_.lock(); }

protected:
    virtual void on_begin(actor_t&) {}
    // The actor, or null when the unit has none any more.
    virtual void on_end(actor_t*) {}

private:
    std::weak_ptr<actor_t> actor_;
};

// Join predicates: an unfinished node that concerns the unit (or any of the units), or any
// unfinished odd command, which every join waits for.
class is_actor_t {
public:
    explicit is_actor_t(std::int32_t unit_id) : unit_id(unit_id) {}
    bool operator()(const driver::node_t& node) const;
    std::int32_t unit_id;
};

class is_actors_t {
public:
    explicit is_actors_t(std::vector<std::int32_t> unit_ids);
    // Either id is left out when it is 0.
    is_actors_t(std::int32_t a, std::int32_t b);
    bool operator()(const driver::node_t& node) const;
    std::vector<std::int32_t> unit_ids;
};

// The mark of the odd wait, which every join waits for; the waits' odd_t derives from it.
class odd_mark_t {
public:
    virtual ~odd_mark_t() = default;
};

} // namespace halvex::Interface
