// A large exposed area of an image painted by several threads at once, in horizontal bands.
//
// A whole large diagram painted into an image (an export, a picture of the plan) costs a
// planner a wait that one core cannot shorten much: the cost is spread over every work, node
// and text. The bands of the exposed area are painted side by side instead, each by its own
// painter on the same pixels, clipped to the band's rows, so no two threads ever write the same
// pixel. A band's painter starts as the caller's painter stands: a pass drawn into it sets the
// pixels the same pass drawn into the whole image sets inside the band.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>
#include "base/gdi/TextDrawing.h"

class CDC;

namespace bandpaint {

// Below this many exposed pixels an area is painted by the calling thread alone: a strip of a
// window costs less than handing it out. (A window of 1600 × 1000 pixels over a large plan takes
// a third of the time painted in bands.)
inline constexpr long long kLeastBandedPixels = 300'000;
// Bands start on a multiple of this many rows of the image.
inline constexpr int kBandAlign = 8;
// Nor is a band made thinner than this.
inline constexpr int kLeastBandRows = 64;

// When and how an area is banded.
struct BandRules {
  int threads = 0;  // at most this many threads paint; 0: as many as the machine runs at once
  int bands = 0;    // the number of bands wanted; 0: one per thread
  long long least_pixels = kLeastBandedPixels;
  int least_rows = kLeastBandRows;
  int align = kBandAlign;
  // The threads a paint by these rules uses.
  int Threads() const;
  // The bands a paint by these rules is cut into where it is banded.
  int Bands() const;
  // Whether an area of this size is large enough to be banded.
  bool Banded(const QSize& area) const;
};

// The horizontal bands of `exposed` (the caller's coordinates), top to bottom; none where the
// painter cannot be banded: it does not paint into a 32-bit image through the raster engine, a
// transform or clip of its own would have to be reproduced, or the area is too small to gain
// from it.
std::vector<QRect> BandsOf(const QPainter& painter, const QRect& exposed, const BandRules& rules);

// Whether a pass drawn through `toClient` (the page to the client) may be cut into bands. Where
// the transform enlarges a unit to a pixel and a half or more, the plan's one-unit pens become
// lines wider than a pixel with flat ends, which the rasterizer cuts at the clip's outer
// rectangle before it steps along them: a band's clip may move their pixels a pixel aside all
// along them. (Below that, those pens are drawn one pixel wide (DrawsOnePixelWide), stepped from
// the image's edges whatever the clip.) Bands are kept to zooms up to 125 %: at 149 % a band was
// once seen to differ from the whole paint after other paints, by what is not known yet.
bool BandsHoldUnder(const QTransform& toClient);

// Draws on the calling thread over the whole of `exposed`, through a context set up as a
// one-band pass's (clipped to it, drawn through `toClient`).
void DrawOnWholePage(QPainter& painter, const QRect& exposed, const QTransform& toClient,
                     const std::function<void(CDC&)>& draw);

// Edges of bands placed so that each band costs its thread about as much, by an estimate of
// where the paint has most to draw, corrected by what the bands over the same rows cost at the
// paints before. The estimate puts a fifth of the paint evenly over the rows and the rest at
// the rows given (one for each drawn item standing on that row); how much a band of it really
// costs (texts, crossings, node bars, the clip's cut through the items at its edges) is learnt
// from the processor time each band took, row by row, while the same rows are painted in as
// many bands and the paints cost about alike. An area from the same top row grown or shrunk by
// one ratio both ways (the whole diagram at another zoom) keeps what was learnt, stretched to
// its rows.
// Not copied between views: what it learnt is the view's own.
class BandBalance {
 public:
  // The same number of bands over the same rows as `bands`, their edges moved to share the
  // estimated cost evenly. Edges stay on a multiple of `align` rows; no band is left empty.
  std::vector<QRect> Bands(const std::vector<QRect>& bands, const std::vector<int>& loadRows,
                           int align);
  // The processor time band k of the last Bands took; called by each band's thread for its own
  // band, before the next Bands.
  void Measured(int band, double seconds);
  // Per band of the last Bands: the processor time Measured gave (0 for a band not measured).
  const std::vector<double>& LastMeasured() const { return measured_; }

 private:
  int top_ = 0;
  int width_ = 0;                  // the width of the last bands
  double last_total_ = 0;          // what all bands of the paint before the last cost
  std::vector<double> factor_;     // per row from top_: the learnt cost per unit of estimate
  std::vector<int> edges_;         // the rows the last bands started on, and their end
  std::vector<double> predicted_;  // per band of the last Bands: its estimated cost
  std::vector<double> measured_;   // per band of the last Bands: its cost, 0 until measured
};

// Asks the system to back the pixels of a large image with large memory pages where they are
// not touched yet. The first touch of a freshly made image costs a page fault for every 4 KiB
// (a whole diagram painted into an image of a new size touches a hundred megabytes): far more
// than painting its background. Only the whole large pages inside the image's own bytes are
// asked for; the pixels stay what they are.
void AdviseLargePages(const QImage& image);

// The processor time the calling thread has used, in seconds.
double ThreadSeconds();

// Sets up `into` as `from` stands: render hints, font, pen, brush and its origin, background and
// its mode, layout direction.
void TakeStateOf(QPainter& into, const QPainter& from);

// A painter over one band of the image the caller's painter paints on, set up as that painter
// stands (render hints, font, pen, brush, background, layout direction), clipped to the band.
// It paints on an image made on the whole image's bytes, of its size, format, line length and
// resolution: the painter then meets the image's edges where the caller's meets them, so a
// styled line keeps its pattern across the band's edge; the clip keeps it inside the band.
//
// Either way the painter steps along a line from the image's edges, as the caller's painter does,
// whatever the band's edges. How it keeps to the band:
//  - kClip, a clip of the band's rows: the pixels a caller's painter sets under a clip of its own;
//  - kSystemClip, the band's rows as the system's clip of the image, no clip of the painter's own:
//    the pixels a caller's painter without a clip sets. (Under a clip the painter blends the
//    pixels of a pen less than a pixel wide otherwise than without one: a thick line of the
//    plan at a small zoom.)
class BandPainter {
 public:
  enum class Keep { kClip, kSystemClip };
  BandPainter(const QPainter& whole, const QRect& band, Keep keep = Keep::kClip);
  QPainter& painter() { return painter_; }

 private:
  QImage image_;
  QPainter painter_;
  // The band's rows are the painter's alone while it paints them.
  gdi::OwnedPixels owned_;
};

// Threads kept for painting bands. Of `threads` threads the calling thread is the first and
// paints bands 0, threads, 2 × threads ...; the k-th kept thread paints bands k, k + threads ...,
// the same ones every time, so that what a thread keeps of its texts serves the same part of the
// picture at the next paint.
// Not copied: it holds its threads (and its lock) for its life.
class BandWorkers {
 public:
  ~BandWorkers();

  // Whether a thread that has painted its own bands goes on to those of other threads not begun
  // yet. Each thread paints its own bands first, in order; the bands left are taken from the
  // last down: a thread the system sets aside a while for other work leaves what it has not
  // begun to the threads done with theirs. Where no thread is held up, every thread paints its
  // own bands as without sharing. Not for the bands of a picture: a band painted by another
  // thread than at the paint before finds none of the texts that thread keeps for it.
  enum class Share { kOwnBandsOnly, kIdleThreadsHelp };

  // Calls paint(k) for every band k below `count` on at most `threads` threads, returning once
  // all have returned. A shared job (kIdleThreadsHelp) does not wait for a thread that has not
  // come to it by the time every band has been begun. A call made while another caller's bands are
  // being painted (from another thread, or from within a band) paints its bands on the calling
  // thread, one after the other.
  void Run(int count, int threads, const std::function<void(int)>& paint,
           Share share = Share::kOwnBandsOnly);
  // The threads started so far, the calling one not counted.
  int Started();
  // Starts the threads a Run on `threads` threads uses, where not started yet, and has each of
  // them run every one of `steps` once, while it paints no band; returns at once. What a thread
  // sets up for itself at its first paint (fonts, their digits, glyphs) is set up so while the
  // program waits for other things. Worker k runs the steps of one call from the k-th on, round
  // to the k-1-th, so that what the threads share and one of them sets up for all (the blends
  // of a face in a colour) is set up by several at once, each starting on another. A band asked
  // for meanwhile waits for no more than the step its thread is running.
  void Warm(int threads, std::vector<std::function<void()>> steps);
  // Waits until every thread has run every step handed to Warm so far.
  void WaitWarmed();
  // Whether a caller's bands are being painted, or a paint (PaintInProgress) goes on between
  // them: a long step of warming may stop early then, and a step due then is left off.
  bool Painting() const {
    return busy_.load(std::memory_order_relaxed) || paints_.load(std::memory_order_relaxed) > 0;
  }
  // A paint that runs several jobs one after the other, for its life: a thread done with one
  // job starts no step of warming before the next, which the paint would wait for.
  class PaintInProgress {
   public:
    explicit PaintInProgress(BandWorkers& workers) : workers_(workers) {
      workers_.paints_.fetch_add(1, std::memory_order_relaxed);
    }
    ~PaintInProgress() { workers_.paints_.fetch_sub(1, std::memory_order_relaxed); }
    PaintInProgress(const PaintInProgress&) = delete;
    PaintInProgress& operator=(const PaintInProgress&) = delete;

   private:
    BandWorkers& workers_;
  };

 private:
  void Serve(int worker, unsigned long long seen);
  // Paints the bands of worker `worker` of the job, then, where the job is shared, the bands
  // no thread has begun.
  void PaintBands(int worker, const std::function<void(int)>& paint, int count, int workers,
                  std::atomic<bool>* taken);
  // Starts workers until there are `workers` (the lock held).
  void StartWorkers(int workers);

  std::mutex mutex_;
  std::condition_variable wake_;        // the workers but the first wait on it
  std::condition_variable first_wake_;  // the first worker waits on it
  bool first_waiting_ = false;          // the first worker waits for a job or a step
  std::condition_variable done_;
  std::vector<std::thread> threads_;  // threads_[k - 1] is worker k
  const std::function<void(int)>* job_ = nullptr;
  int count_ = 0;                 // bands of the job
  int workers_ = 0;               // threads of the job
  // Per band of a shared job: whether a thread has begun it; null for a job not shared.
  std::unique_ptr<std::atomic<bool>[]> taken_;
  int taken_size_ = 0;
  bool shared_ = false;
  unsigned long long round_ = 0;  // counts the jobs handed out
  unsigned long long woken_ = 0;  // the last job whose threads were all woken
  int running_ = 0;               // threads of a job not shared yet to finish its bands
  int inside_ = 0;                // threads painting the bands of a shared job
  bool stopping_ = false;
  std::exception_ptr failure_;  // the first a band's paint threw
  std::atomic<bool> busy_{false};  // a caller's bands are being painted
  std::atomic<int> paints_{0};     // the paints in progress (PaintInProgress)
  std::vector<std::function<void()>> warm_steps_;  // every step handed to Warm
  std::vector<size_t> warm_calls_;                 // where the steps of each call to Warm start
  std::vector<size_t> warmed_;                     // per worker: the steps it has run
  std::condition_variable warm_done_;
};

// The band threads of the whole program, kept from one view to the next while an object of this
// class lives. A view opened afresh then paints with threads that have set up their fonts and
// what they keep of texts already, instead of starting threads of its own that set all that up
// again. The owner makes it after the application object and ends it before that object goes:
// its end joins the threads, which frees what they kept (fonts among it) while Qt still stands.
// Only one at a time; not copied.
class ProgramBandThreads {
 public:
  ProgramBandThreads();
  ~ProgramBandThreads();
  ProgramBandThreads(const ProgramBandThreads&) = delete;
  ProgramBandThreads& operator=(const ProgramBandThreads&) = delete;

 private:
  std::unique_ptr<BandWorkers> workers_;
};

// The program's band threads (ProgramBandThreads), null while none are kept.
BandWorkers* ProgramWorkers();

// The threads a view paints its bands with: the program's where it keeps them, else the view's
// own (`own`), started at the first call.
BandWorkers& ProgramWorkersOr(std::unique_ptr<BandWorkers>& own);

}  // namespace bandpaint
