// Blocks and articles that count themselves while they live, so that a test sees an
// owner delete everything it owns (and nothing twice: the count would go below 0).
#pragma once

namespace kestrum::testing {

template <class Object>
class Counted final : public Object {
public:
    template <class Page>
    Counted(Page* page, int& live) : Object(page), live_(live) {
        ++live_;
    }
    ~Counted() override { --live_; }

private:
    int& live_;
};

}  // namespace kestrum::testing
