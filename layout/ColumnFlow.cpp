// Text and pictures without a title of their own follow their column to the story it
// belongs to: up to the title, byline, photo or paragraph they stand under, or across
// to the column they stand level with.
#include "layout/StorySteps.h"

#include "layout/Composite.h"
#include "layout/Geometry.h"
#include "layout/LayoutCodes.h"
#include "model/Article.h"
#include "model/PageInfo.h"
#include "model/PicBlock.h"
#include "model/TextBlock.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace kestrum {
namespace {

constexpr double kFlowGap = 2.0;  // × mean text size: text goes on under a title, byline, photo, caption or paragraph
                                  // across no more than two lines; stories stacked in a column lie further apart
constexpr double kUnder = 0.2;    // of the narrower width: a block stands under another that shares this much of it
constexpr double kLevel = 1.5;    // × mean text size: the tops of columns set level differ by no more
constexpr double kGutter = 3.0;   // × mean text size, beside a column's own width: a column stands this close to the
                                  // one before it, or to a title narrower than the column under it
constexpr double kTouch = 0.5;    // × mean text size: blocks overlapping by less still stand one above the other

// One block of an article as it stands on the page: a title, a body part, a picture, a caption.
struct Piece {
    Rect rect;
    size_t article;
};

bool HasTitle(const CArticle& a) { return a.m_pMainTitle || a.m_pLeadTitle || a.m_pSubTitle; }

bool IsVerticalText(const CTextBlock& block) {
    return block.m_nLayout == kLayoutColumnsRightwards || block.m_nLayout == kLayoutColumnsLeftwards ||
           block.m_nLayout == kLayoutSingleColumn;
}

void AddTextPieces(const CTextBlock* block, size_t article, std::vector<Piece>& pieces) {
    if (!block) return;
    if (block->m_arrParts.IsEmpty()) {
        pieces.push_back({block->m_rect, article});
        return;
    }
    for (const CTextBlock* part : block->m_arrParts) AddTextPieces(part, article, pieces);
}

bool Intersects(const Rect& a, const Rect& b) {
    Rect common;
    return IntersectRect(common, a, b);
}

// The blocks an article without title is made of go to the body and picture list of
// the article it joined; the emptied article is deleted.
void MoveInto(CArticle& from, CArticle& to) {
    if (from.m_pBody) {
        std::vector<CTextBlock*> parts;
        for (CArticle* a : {&to, &from}) {
            CTextBlock* body = a->m_pBody;
            a->m_pBody = nullptr;
            if (!body) continue;
            // A composite gives its parts back; its container goes.
            if (body->m_arrParts.IsEmpty()) {
                parts.push_back(body);
                continue;
            }
            parts.insert(parts.end(), body->m_arrParts.begin(), body->m_arrParts.end());
            body->m_arrParts.RemoveAll();
            delete body;
        }
        to.m_pBody = MergeBlocks(parts);
    }
    to.m_arrPics.Append(from.m_arrPics);
    from.m_arrPics.RemoveAll();
}

// Which article each unit (an article that continues another) joins, over the page's
// articles; the others are anchors that units join, never each other.
class ColumnFlow {
public:
    ColumnFlow(const std::vector<CArticle*>& articles, std::vector<bool> units, double meanTextSize)
        : articles_(articles),
          unit_(std::move(units)),
          mean_(meanTextSize),
          root_(articles.size()),
          region_(articles.size()),
          members_(articles.size()) {
        std::iota(root_.begin(), root_.end(), size_t{0});
        for (size_t a = 0; a < articles.size(); ++a) {
            const CArticle& article = *articles[a];
            const size_t first = pieces_.size();
            for (const CTextBlock* title : {article.m_pLeadTitle, article.m_pMainTitle, article.m_pSubTitle}) {
                AddTextPieces(title, a, pieces_);
                if (title) titles_.push_back({title->m_rect, a});
            }
            AddTextPieces(article.m_pBody, a, pieces_);
            for (const CPicBlock* pic : article.m_arrPics) {
                pieces_.push_back({pic->m_rect, a});
                AddTextPieces(pic->m_pCaption, a, pieces_);
            }
            region_[a] = first < pieces_.size() ? pieces_[first].rect : Rect{};
            for (size_t p = first; p < pieces_.size(); ++p) {
                region_[a] = UnionRect(region_[a], pieces_[p].rect);
                members_[a].push_back(p);
            }
        }
    }

    // Joins units until none can move; a unit waits while the block it most likely
    // continues has not found its story yet.
    void Run() {
        for (bool waiting : {true, false}) {
            for (bool moved = true; moved;) {
                moved = false;
                for (size_t u = 0; u < articles_.size(); ++u)
                    if (unit_[u] && Root(u) == u) moved = Join(u, waiting) || moved;
            }
        }
    }

    // The article a unit ended in: an anchor, or itself when it continues nothing.
    size_t Root(size_t a) {
        while (root_[a] != a) a = root_[a] = root_[root_[a]];
        return a;
    }

private:
    struct Candidate {
        double cost;  // page units: how far the unit stands from the block it would continue
        size_t root;
    };

    bool Join(size_t u, bool waiting) {
        std::vector<Candidate> candidates = Candidates(u);
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate& a, const Candidate& b) { return a.cost < b.cost; });
        for (const Candidate& c : candidates) {
            if (unit_[c.root]) {
                if (waiting) return false;
                continue;
            }
            if (CrossesOtherTitles(c.root, UnionRect(region_[c.root], region_[u]))) continue;
            root_[u] = c.root;
            region_[c.root] = UnionRect(region_[c.root], region_[u]);
            members_[c.root].insert(members_[c.root].end(), members_[u].begin(), members_[u].end());
            return true;
        }
        return false;
    }

    // The blocks of other articles that the unit continues, each with how far it stands
    // from them.
    std::vector<Candidate> Candidates(size_t u) {
        const CArticle& unit = *articles_[u];
        const Rect& r = region_[u];
        const bool picture = !unit.m_pBody;
        const bool vertical = unit.m_pBody && IsVerticalText(*unit.m_pBody);
        std::vector<Candidate> out;
        const auto add = [&](double distance, double limit, size_t root) {
            if (distance >= -kTouch * mean_ && distance <= limit) out.push_back({std::max(distance, 0.0), root});
        };
        for (const Piece& p : pieces_) {
            const size_t root = Root(p.article);
            if (root == u) continue;
            const Rect& q = p.rect;
            // Under a block in its column: text under a title, byline, caption or paragraph; a photo under text.
            if (ShareWidth(q, r)) {
                add(double(r.top) - q.bottom, kFlowGap * mean_, root);
                // A photo over the column it heads.
                if (picture) add(double(q.top) - r.bottom, kFlowGap * mean_, root);
            }
            if (picture) continue;
            const double beside = std::max(double(r.left) - q.right, double(q.left) - r.right);
            if (!vertical) {
                // A column level with its neighbour, or with a title narrower than the column under it.
                const double level = std::abs(double(q.top) - r.top);
                if (level <= kLevel * mean_) add(beside + level, kGutter * mean_ + (r.right - r.left) + level, root);
                continue;
            }
            // A vertical column beside the one before it, or beside its title, subtitle or byline.
            if (ShareHeight(q, r)) add(beside, kFlowGap * mean_, root);
            // A vertical story's lower tier under the upper one, their right edges level.
            const double edge = std::abs(double(q.right) - r.right);
            const double tier = std::max(double(r.top) - q.bottom, double(q.top) - r.bottom);
            if (edge <= kLevel * mean_) add(tier + edge, kGutter * mean_ + (r.bottom - r.top) + edge, root);
        }
        // Under the stack of a title: the subtitle or byline under it may be narrower than the column.
        for (const Piece& t : titles_) {
            const size_t root = Root(t.article);
            if (root == u || !ShareWidth(t.rect, r) || t.rect.bottom > r.top + kTouch * mean_) continue;
            add(double(r.top) - StackBottom(root, t.rect, r.top + kTouch * mean_), kFlowGap * mean_, root);
        }
        return out;
    }

    static bool ShareWidth(const Rect& a, const Rect& b) {
        double shorter = 0;
        OverlapRatio(a.left, a.right, b.left, b.right, &shorter);
        return shorter >= kUnder;
    }
    static bool ShareHeight(const Rect& a, const Rect& b) {
        double shorter = 0;
        OverlapRatio(a.top, a.bottom, b.top, b.bottom, &shorter);
        return shorter >= kUnder;
    }

    // The foot of what an article has set under one of its titles, above `limit`: the
    // title itself, a subtitle or byline centred under it, columns already joined.
    double StackBottom(size_t root, const Rect& title, double limit) const {
        double bottom = title.bottom;
        for (size_t p : members_[root]) {
            const Rect& r = pieces_[p].rect;
            if (r.bottom <= limit && OverlapLength(r.left, r.right, title.left, title.right) > 0)
                bottom = std::max(bottom, double(r.bottom));
        }
        return bottom;
    }

    // Stories stand side by side and one above the other, never across each other's
    // titles: an article grown over another one's title has taken what is not its own.
    bool CrossesOtherTitles(size_t root, const Rect& grown) {
        for (const Piece& t : titles_) {
            if (t.article == root || Root(t.article) == root) continue;
            if (Intersects(grown, t.rect) && !Intersects(region_[root], t.rect)) return true;
        }
        return false;
    }

    const std::vector<CArticle*>& articles_;
    std::vector<bool> unit_;
    double mean_;
    std::vector<size_t> root_;
    std::vector<Rect> region_;
    std::vector<std::vector<size_t>> members_;  // by root: the pieces of the articles it holds
    std::vector<Piece> pieces_;
    std::vector<Piece> titles_;
};

}  // namespace

void FollowColumns(CArticleArray& articles, const CPageInfo& page) {
    std::vector<CArticle*> all(articles.begin(), articles.end());
    std::vector<bool> units;
    for (const CArticle* a : all) units.push_back(!HasTitle(*a));
    ColumnFlow flow(all, units, page.m_dMeanTextSize);
    flow.Run();

    std::vector<CArticle*> kept;
    for (size_t a = 0; a < all.size(); ++a) {
        const size_t root = flow.Root(a);
        if (root == a) {
            kept.push_back(all[a]);
            continue;
        }
        MoveInto(*all[a], *all[root]);
        delete all[a];
    }
    articles.Items() = std::move(kept);
}

void FollowPictureColumns(CArticleArray& articles, CPicBlockArray& pictures, const CPageInfo& page) {
    // Each picture stands in the flow as an article of its own, the only kind that moves.
    std::vector<CArticle*> all(articles.begin(), articles.end());
    std::vector<bool> units(all.size(), false);
    std::vector<std::unique_ptr<CArticle>> holders;
    for (CPicBlock* pic : pictures) {
        holders.push_back(std::make_unique<CArticle>(pic->m_pPageInfo));
        holders.back()->m_arrPics.Add(pic);
        all.push_back(holders.back().get());
        units.push_back(true);
    }
    ColumnFlow flow(all, units, page.m_dMeanTextSize);
    flow.Run();

    std::vector<CPicBlock*> left;
    for (size_t a = size_t(articles.GetSize()); a < all.size(); ++a) {
        CArticle& holder = *all[a];
        const size_t root = flow.Root(a);
        if (root != a)
            MoveInto(holder, *all[root]);
        else
            left.insert(left.end(), holder.m_arrPics.begin(), holder.m_arrPics.end());
        holder.m_arrPics.RemoveAll();
    }
    pictures.Items() = std::move(left);
}

}  // namespace kestrum
